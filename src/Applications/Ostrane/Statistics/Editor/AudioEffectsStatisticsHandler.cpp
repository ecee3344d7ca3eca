/*
 * Turns the audio page's marks into event parameters and resets them; EditorTabStatisticsHandler
 * calls both when the page's session closes.
 */
#include "src/Applications/Ostrane/Statistics/Editor/AudioEffectsStatisticsHandler.h"

namespace Tavrin::Converter {

AudioEffectsStatisticsHandler& AudioEffectsStatisticsHandler::GetInstance()
{
    static AudioEffectsStatisticsHandler instance;
    return instance;
}

void AudioEffectsStatisticsHandler::FillStatistics(std::map<std::string, std::string>& parameters)
{
    // An untouched control is sent as "default", so a volume set to 0 still shows as "0".
    parameters["VOLUME_CHANGED"] = Numeric(m_volume);
    parameters["NOISE_LEVEL_CHANGED"] = Numeric(m_noiseLevel);
    parameters["NORMALIZE_CHECKED"] = Flag(m_normalize);
    parameters["REMOVE_NOISE_CHECKED"] = Flag(m_removeNoise);
}

void AudioEffectsStatisticsHandler::ClearStatistics()
{
    m_volume.reset();
    m_noiseLevel.reset();
    m_normalize = false;
    m_removeNoise = false;
}

}  // namespace Tavrin::Converter
