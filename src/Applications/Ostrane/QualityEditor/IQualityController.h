#pragma once
// The rules half of an item's quality editor: what level the item's output has and how
// the edited settings go back to the item.
#include "src/Applications/Ostrane/QualityEditor/Types.h"

namespace Tavrin::Converter {

class IQualityController {
public:
    virtual Quality GetQualityLevel() const = 0;
    // Writes the edited settings into the item.
    virtual void Accept() = 0;
    virtual ~IQualityController() = default;
};

// Holding one keeps the wiring of an open editor alive.
class IQualityEditorMediator {
public:
    virtual ~IQualityEditorMediator() = default;
};

}  // namespace Tavrin::Converter
