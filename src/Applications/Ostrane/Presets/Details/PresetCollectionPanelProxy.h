#pragma once
// The process-wide record of the container of the preset chosen in the presets panel.
// GUI thread.
#include <string>

namespace Tavrin::Converter::Presets::Details {

class PresetCollectionPanelProxy {
public:
    static PresetCollectionPanelProxy* GetInstance();

    // The chosen preset's container tag.
    void PresetChanged(const std::string& container) { m_container = container; }
    // The container last told; empty before the first choice.
    const std::string& GetContainer() const { return m_container; }

private:
    PresetCollectionPanelProxy() = default;
    std::string m_container;
};

}  // namespace Tavrin::Converter::Presets::Details
