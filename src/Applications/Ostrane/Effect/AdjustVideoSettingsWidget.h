#pragma once
// The "Adjust video" page: brightness, contrast, hue, saturation, the automatic
// corrections and a denoiser, written as one colour and one denoise record per video stream.
#include "src/Applications/Ostrane/Effect/AbstractItemEditor.h"

#include <memory>

namespace Tavrin {

struct Ui_AdjustVideoSettingsWidget;

class AdjustVideoSettingsWidget : public Converter::AbstractItemEditor {
    Q_OBJECT
public:
    explicit AdjustVideoSettingsWidget(QWidget* parent = nullptr);
    ~AdjustVideoSettingsWidget() override;

    void SetEditorActive() override;
    void ResetEffects(const std::string& tag) override;
    void ResetToDefaults() override;

    const Ui_AdjustVideoSettingsWidget& GetUi() const { return *m_ui; }

    // The stored hue of a slider value (-180..180) and back.
    static int HueToRecord(int slider);
    static int HueFromRecord(int stored);

protected:
    void changeEvent(QEvent* event) override;

private:
    void UpdateCheckBoxStates();
    void ChangeAdjustValues();
    void ChangeDenoiseValues();
    void ResetDenoise();

    std::unique_ptr<Ui_AdjustVideoSettingsWidget> m_ui;
};

}  // namespace Tavrin
