#pragma once
// The stabilisation page: accuracy, shakiness, step size, smoothing and optimal zoom,
// written as one stabilisation record per video stream on every change. The panel holds
// it, but no tab opens it.
#include "src/Applications/Ostrane/Effect/AbstractItemEditor.h"

#include <memory>

class QComboBox;
class QLabel;
class QSlider;
class QSpinBox;

namespace Tavrin::Proc {
class SettingsEffectStabilizer;
}

namespace Tavrin::Converter {

class StabilizerSettingsWidget : public AbstractItemEditor {
    Q_OBJECT
public:
    explicit StabilizerSettingsWidget(QWidget* parent = nullptr);
    ~StabilizerSettingsWidget() override;

    void SetEditorActive() override;
    void ResetEffects(const std::string& tag) override;
    void ResetToDefaults() override;
    bool HasDefaultSettings() override;

    QSlider* GetShakinessSlider() const { return m_shakiness; }
    QComboBox* GetZoomBox() const { return m_zoom; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();
    void WriteRecord();

    QLabel* m_title;
    QLabel* m_clarification;
    QLabel* m_labels[5];
    QSlider* m_accuracy;
    QSlider* m_shakiness;
    QSlider* m_stepSize;
    QSlider* m_smoothing;
    QComboBox* m_zoom;
    std::shared_ptr<Proc::SettingsEffectStabilizer> m_settings;
    bool m_loading = false;
};

}  // namespace Tavrin::Converter
