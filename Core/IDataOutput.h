#pragma once
// A byte sink for the serializers.

#include <string_view>

namespace Tavrin::Core {

class IDataOutput {
public:
    virtual ~IDataOutput() = default;
    virtual void Write(std::string_view bytes) = 0;
    // Pushes the bytes written so far to their destination; throws IOException on failure.
    virtual void Flush() = 0;
};

}  // namespace Tavrin::Core
