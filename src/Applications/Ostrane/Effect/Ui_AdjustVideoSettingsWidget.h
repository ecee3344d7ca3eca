/*
 * Gathers the page's controls as bare pointers, with a label, a slider and a spin box each for
 * brightness, contrast, hue, saturation and noise. The pointers start without a value, so none may
 * be read before it is assigned, and the struct does not delete the widgets.
 */
#pragma once
// The controls of the adjust-video page.
#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

namespace Tavrin {

struct Ui_AdjustVideoSettingsWidget {
    QLabel* titleLabel;
    QLabel* briNameLabel;
    QSlider* brightnessSlider;
    QSpinBox* brightnessValueEdit;
    QLabel* contrastNameLabel;
    QSlider* contrastSlider;
    QSpinBox* contrastValueEdit;
    QLabel* hueNameLabel;
    QSlider* hueSlider;
    QSpinBox* hueValueEdit;
    QLabel* saturationNameLabel;
    QSlider* saturationSlider;
    QSpinBox* saturationValueEdit;
    QCheckBox* autoContrastCheckBox;
    QCheckBox* autoWhiteBalanceCheckBox;
    QCheckBox* magicEnhanceCheckBox;
    QToolButton* tooltip;
    QCheckBox* denoiseCheckBox;
    QToolButton* denoiseTooltip;
    QLabel* denoiseLabel;
    QSlider* noiseSlider;
    QSpinBox* noiseSpin;

    void SetupUi(QWidget* page);
    void Retranslate();
};

}  // namespace Tavrin
