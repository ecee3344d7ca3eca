/*
 * Remembers the latest value of each audio control until the base class closes the session and
 * collects it. Setters overwrite, so the final state is what gets sent: Normalize ticked and then
 * unticked ends as "NO".
 */
#pragma once
// What the audio adjustment page changed in its session.
#include "src/Applications/Ostrane/Statistics/Editor/EditorTabStatisticsHandler.h"

namespace Tavrin::Converter {

class AudioEffectsStatisticsHandler : public EditorTabStatisticsHandler {
public:
    static AudioEffectsStatisticsHandler& GetInstance();
    std::string GetTabName() const override { return "AUDIO_EFFECTS"; }

    void SetVolume(int value) { m_volume = value; }
    void SetNoiseLevel(int value) { m_noiseLevel = value; }
    void SetNormalize(bool checked) { m_normalize = checked; }
    void SetRemoveNoise(bool checked) { m_removeNoise = checked; }

protected:
    void FillStatistics(std::map<std::string, std::string>& parameters) override;
    void ClearStatistics() override;

private:
    AudioEffectsStatisticsHandler() = default;

    // Empty means not set since the last clear, which no int value could express.
    std::optional<int> m_volume;
    std::optional<int> m_noiseLevel;
    bool m_normalize = false;
    bool m_removeNoise = false;
};

}  // namespace Tavrin::Converter
