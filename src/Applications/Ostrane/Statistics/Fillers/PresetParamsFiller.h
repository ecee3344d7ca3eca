#pragma once
// The output a preset makes: "PRESET_ID" ("CUSTOM" for a user preset), "OUTPUT_FORMAT" and
// the video and audio codecs of its streams.
#include "App/Tracking/IDataFiller.h"
#include "Conf/IPreset.h"

namespace Tavrin::Tracking::Fillers {

class PresetParamsFiller : public IDataFiller {
public:
    explicit PresetParamsFiller(boost::intrusive_ptr<const Conf::IPreset> preset) : m_preset(std::move(preset)) {}
    void appendParams(std::map<std::string, std::string>& params) override;

private:
    boost::intrusive_ptr<const Conf::IPreset> m_preset;
};

}  // namespace Tavrin::Tracking::Fillers
