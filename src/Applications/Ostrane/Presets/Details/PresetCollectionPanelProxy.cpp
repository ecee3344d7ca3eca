/*
 * Creates the single record on first use and returns that same object on every call.
 */
#include "src/Applications/Ostrane/Presets/Details/PresetCollectionPanelProxy.h"

namespace Tavrin::Converter::Presets::Details {

PresetCollectionPanelProxy* PresetCollectionPanelProxy::GetInstance()
{
    static PresetCollectionPanelProxy instance;
    return &instance;
}

}  // namespace Tavrin::Converter::Presets::Details
