#pragma once
// The "Adjust audio" page: volume 0..400 %, normalising and a noise gate, written as two
// records on every audio stream of the item.
#include "src/Applications/Ostrane/Effect/AbstractItemEditor.h"

#include <memory>

namespace Tavrin {

struct Ui_AdjustAudioSettingsWidget;

class AdjustAudioSettingsWidget : public Converter::AbstractItemEditor {
    Q_OBJECT
public:
    explicit AdjustAudioSettingsWidget(QWidget* parent = nullptr);
    ~AdjustAudioSettingsWidget() override;

    // The next activation switches normalising on by itself.
    void SetNormalizeVolumeMode() { m_normalizeMode = true; }

    void SetEditorActive() override;
    void ResetEffects(const std::string& tag) override;
    void ResetToDefaults() override;

    const Ui_AdjustAudioSettingsWidget& GetUi() const { return *m_ui; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void SetVolumeValueEdit(int v);
    void VolumeParametersChanged();
    void SetNoiseValueEdit(int v);
    void NoiseParametersChanged();
    void EraseNoiseEffect();
    void UpdateWarning();

    std::unique_ptr<Ui_AdjustAudioSettingsWidget> m_ui;
    bool m_lowVolume = false;
    bool m_normalizeMode = false;
};

}  // namespace Tavrin
