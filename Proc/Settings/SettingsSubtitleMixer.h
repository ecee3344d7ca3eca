#pragma once
// Subtitles burnt into the picture: from a subtitle file, or from a subtitle stream of
// the source when streamIndex (a position among the source's subtitle tracks) is not -1.
// Encoding names the text's character set (empty = detect). The style fields left at
// their defaults keep what the subtitles say.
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

    const std::string& GetFontName() const { return m_fontName; }
    void SetFontName(const std::string& name) { m_fontName = name; }
    int32_t GetFontSize() const { return m_fontSize; }  // 0 = the subtitles' own
    void SetFontSize(int32_t size) { m_fontSize = size; }
    // 0xAARRGGBB; negative = the subtitles' own.
    int64_t GetTextColor() const { return m_textColor; }
    void SetTextColor(int64_t argb) { m_textColor = argb; }
    int64_t GetOutlineColor() const { return m_outlineColor; }
    void SetOutlineColor(int64_t argb) { m_outlineColor = argb; }
    // 0 from the file, 1 upper edge, 2 centre, 3 lower edge, 4 bottom left, 5 bottom, 6 bottom right.
    int32_t GetAlign() const { return m_align; }
    void SetAlign(int32_t align) { m_align = align; }
    // Vertical margin added to the position's own, in the subtitles' pixels.
    int32_t GetPositionShift() const { return m_positionShift; }
    void SetPositionShift(int32_t shift) { m_positionShift = shift; }

    bool IsEmpty() const override { return m_filePath.empty() && m_streamIndex < 0; }
    bool operator==(const SettingsSubtitleMixer& o) const;

private:
    std::string m_encoding;
    std::string m_filePath;
    int32_t m_streamIndex = -1;
    int64_t m_timeShift = 0;
    std::string m_fontName;
    int32_t m_fontSize = 0;
    int64_t m_textColor = -1;
    int64_t m_outlineColor = -1;
    int32_t m_align = 0;
    int32_t m_positionShift = 0;
};

}  // namespace Tavrin::Proc
