#pragma once
// Told when the trim page is reset or its editor closes. GUI thread.
namespace Tavrin::Converter::Entities {

class IItemEditorPublisher {
public:
    virtual ~IItemEditorPublisher() = default;
    virtual void OnReset() = 0;
    virtual void OnEditorClosed() = 0;
};

}  // namespace Tavrin::Converter::Entities
