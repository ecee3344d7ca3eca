#pragma once
namespace Tavrin::App {

// A framework extension, started when the program's lifetime starts.
class IExtension {
public:
    virtual ~IExtension() = default;
    virtual void onStart() = 0;
};

}  // namespace Tavrin::App
