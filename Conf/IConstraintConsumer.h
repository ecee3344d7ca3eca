#pragma once
// Receives the allowed values of a constraint.
#include "Core/Property.h"

namespace Tavrin::Conf {

class IConstraintConsumer {
public:
    virtual ~IConstraintConsumer() = default;
    // Called once per allowed value, in order.
    virtual void OnValue(const Core::Property& value) = 0;
};

}  // namespace Tavrin::Conf
