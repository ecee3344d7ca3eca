#pragma once
// Subtitles burnt into the picture: from a subtitle file, or from a subtitle stream of
// the source when streamIndex is not -1. Encoding names the text's character set
// (empty = detect).
#include "Proc/Settings/Settings.h"

#include <cstdint>
#include <string>

namespace Tavrin::Proc {

class SettingsSubtitleMixer : public SettingsT<SettingsSubtitleMixer> {
public:
    static constexpr const char* CLASS_ID = "$$SUBTITLE_MIXER$$";

    const std::string& GetEncoding() const { return m_encoding; }
    void SetEncoding(const std::string& encoding) { m_encoding = encoding; }
    // UTF-8 path of the subtitle file; empty when the source's own stream is used.
    const std::string& GetFilePath() const { return m_filePath; }
    void SetFilePath(const std::string& path) { m_filePath = path; }
    int32_t GetStreamIndex() const { return m_streamIndex; }
    void SetStreamIndex(int32_t index) { m_streamIndex = index; }
    // Shift of the subtitle times, µs.
    int64_t GetTimeShift() const { return m_timeShift; }
    void SetTimeShift(int64_t shift) { m_timeShift = shift; }

    bool IsEmpty() const override { return m_filePath.empty() && m_streamIndex < 0; }
    bool operator==(const SettingsSubtitleMixer& o) const;

private:
    std::string m_encoding;
    std::string m_filePath;
    int32_t m_streamIndex = -1;
    int64_t m_timeShift = 0;
};

}  // namespace Tavrin::Proc
