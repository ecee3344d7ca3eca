/*
 * Keeps two kinds of marks for the crop and rotate pages, which share this one object: the latest
 * width, height, preset and keep-aspect state, and flags for buttons pressed. A press is noted,
 * not counted, so one clockwise turn and four both send YES. EditorTabStatisticsHandler sends the
 * marks and then asks for them to be cleared.
 */
#pragma once
// What the crop and rotate tools changed in their session. The keep-aspect mark, the crop
// orientation and the chosen preset carry over into later sessions.
#include "src/Applications/Ostrane/Statistics/Editor/EditorTabStatisticsHandler.h"

namespace Tavrin::Converter {

class CropRotateStatisticsHandler : public EditorTabStatisticsHandler {
public:
    static CropRotateStatisticsHandler& GetInstance();
    std::string GetTabName() const override { return "CROP_ROTATE"; }

    void SetMaintainAspectRatioChecked(bool checked) { m_keepAspect = checked; }
    void SetWidth(int width) { m_width = width; }
    void SetHeigth(int height) { m_height = height; }
    void SetCropPresetChosen(const std::string& preset) { m_preset = preset; }
    // Nothing in this class lowers this mark again, so after the first click it is sent as YES for
    // the rest of the run.
    void OnCropOrientationClicked() { m_orientation = true; }
    void OnRotateClockwiseClicked() { m_clockwise = true; }
    void OnRotateCounterClockwiseClicked() { m_counterClockwise = true; }
    void OnFlipHorizontallyClicked() { m_flipHorizontally = true; }
    void OnFlipVerticallyClicked() { m_flipVertically = true; }

protected:
    void FillStatistics(std::map<std::string, std::string>& parameters) override;
    void ClearStatistics() override;

private:
    CropRotateStatisticsHandler() = default;

    bool m_keepAspect = false;
    std::optional<int> m_width;
    std::optional<int> m_height;
    std::optional<std::string> m_preset;
    bool m_orientation = false;
    bool m_clockwise = false;
    bool m_counterClockwise = false;
    bool m_flipHorizontally = false;
    bool m_flipVertically = false;
};

}  // namespace Tavrin::Converter
