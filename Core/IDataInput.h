#pragma once
// A byte source for the serializers.

#include <string>

namespace Tavrin::Core {

class IDataInput {
public:
    virtual ~IDataInput() = default;
    // Everything not read yet; throws IOException when the source cannot be read.
    virtual std::string ReadAll() = 0;
};

}  // namespace Tavrin::Core
