#pragma once
// What a user preset changed against the preset it was made from: the base's id, then the
// resize, video codec and audio codec settings that differ. Without the base only nothing.
#include "App/Tracking/IDataFiller.h"
#include "Conf/IPreset.h"

namespace Tavrin::Tracking::Fillers {

class CustomPresetSettingsFiller : public IDataFiller {
public:
    CustomPresetSettingsFiller(Conf::IPresetPtr userPreset, Conf::IPresetPtr basePreset)
        : m_user(std::move(userPreset)), m_base(std::move(basePreset))
    {
    }
    void appendParams(std::map<std::string, std::string>& params) override;

private:
    Conf::IPresetPtr m_user;
    Conf::IPresetPtr m_base;  // may be null
};

}  // namespace Tavrin::Tracking::Fillers
