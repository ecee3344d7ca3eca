#pragma once
// Where the pages placed on the picture send their state (the effect parameter record: a
// property tree named by the effect id with the relative frame and the tool's values).
#include "Core/Property.h"
#include "src/Applications/Ostrane/Effect/SelectionFrameSettings.h"

#include <string>

namespace Tavrin {

class IEffectParameterChangeHandler {
public:
    virtual ~IEffectParameterChangeHandler() = default;
    virtual void OnEffectParameterChanged(std::string effectId, const Core::Property& record) = 0;
    virtual void OnFrameChanged(std::string effectId, const Converter::SelectionFrameSettings& settings) = 0;
};

}  // namespace Tavrin
