#pragma once
// The values a data helper allows for one key.
#include "Conf/IConstraintConsumer.h"

#include <map>
#include <memory>
#include <string>

namespace Tavrin::Conf {

class IConstraint {
public:
    virtual ~IConstraint() = default;
    // Hands every allowed value to the consumer, in order.
    virtual void Accept(IConstraintConsumer& consumer) const = 0;
    // Whether a value (name ignored) is one of them.
    virtual bool Allows(const Core::Property& value) const = 0;
};

using Constraints = std::map<std::string, std::shared_ptr<const IConstraint>>;

}  // namespace Tavrin::Conf
