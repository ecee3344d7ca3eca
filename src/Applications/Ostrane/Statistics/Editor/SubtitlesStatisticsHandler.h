#pragma once
// What the subtitles page changed in its session; the alignment by name. It hears the
// subtitle editing panel's changes as one of its observers.
#include "Subtitles/Adapters/ITrackEditorEventObserver.h"
#include "src/Applications/Ostrane/Statistics/Editor/EditorTabStatisticsHandler.h"

namespace Tavrin::Converter {

class SubtitlesStatisticsHandler : public EditorTabStatisticsHandler, public Subtitles::Adapters::ITrackEditorEventObserver {
public:
    static SubtitlesStatisticsHandler& GetInstance();
    std::string GetTabName() const override { return "SUBTITLES"; }

    void OnFontChanged() { m_font = true; }
    void OnTextColorChanged() { m_color = true; }
    void OnOutlineColorChanged() { m_outline = true; }
    void OnEncodingChanged() { m_encoding = true; }
    void OnPositionShiftChanged() { m_position = true; }
    void OnSynchronizeChanged() { m_synchronization = true; }
    // 0 from the file, 1 upper edge, 2 centre, 3 lower edge, 4 bottom left, 5 bottom, 6 bottom right.
    void OnAlignChanged(int align);

    void OnFontChanged(const QFont&) override { OnFontChanged(); }
    void OnTextColorChanged(const QColor&) override { OnTextColorChanged(); }
    void OnOutlineColorChanged(const QColor&) override { OnOutlineColorChanged(); }
    void OnEncodingChanged(Subtitles::Adapters::SubtitleEncoding) override { OnEncodingChanged(); }
    void OnAlignChanged(Subtitles::Adapters::SubtitleAlign align, Subtitles::Adapters::ChangeType) override
    {
        OnAlignChanged(static_cast<int>(align));
    }
    void OnSynchronizeChanged(double) override { OnSynchronizeChanged(); }
    void OnPositionShiftChanged(int) override { OnPositionShiftChanged(); }

protected:
    void FillStatistics(std::map<std::string, std::string>& parameters) override;
    void ClearStatistics() override;

private:
    SubtitlesStatisticsHandler() = default;

    bool m_font = false;
    bool m_color = false;
    bool m_outline = false;
    bool m_encoding = false;
    bool m_position = false;
    bool m_synchronization = false;
    std::optional<std::string> m_align;
};

}  // namespace Tavrin::Converter
