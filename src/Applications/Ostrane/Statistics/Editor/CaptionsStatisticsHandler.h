/*
 * Collects one-way marks: each On method sets its flag to true and only ClearStatistics lowers it
 * again, so moving a caption away and back still counts as moved. The base class decides when the
 * marks are sent.
 */
#pragma once
// What the captions page changed in its session.
#include "src/Applications/Ostrane/Statistics/Editor/EditorTabStatisticsHandler.h"

namespace Tavrin::Converter {

class CaptionsStatisticsHandler : public EditorTabStatisticsHandler {
public:
    static CaptionsStatisticsHandler& GetInstance();
    // The base class appends "_CLOSED" to this to name the event.
    std::string GetTabName() const override { return "TEXT_WATERMARK"; }

    void OnCaptionMoved() { m_captionMoved = true; }
    void OnFontChanged() { m_fontChanged = true; }
    void OnColorChanged() { m_colorChanged = true; }
    void OnOutlineChanged() { m_outlineChanged = true; }
    void OnTransparencyChanged() { m_transparencyChanged = true; }

protected:
    void FillStatistics(std::map<std::string, std::string>& parameters) override;
    void ClearStatistics() override;

private:
    CaptionsStatisticsHandler() = default;

    bool m_captionMoved = false;
    bool m_fontChanged = false;
    bool m_colorChanged = false;
    bool m_outlineChanged = false;
    bool m_transparencyChanged = false;
};

}  // namespace Tavrin::Converter
