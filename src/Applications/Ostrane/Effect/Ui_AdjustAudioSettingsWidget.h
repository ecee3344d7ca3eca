/*
 * Gathers the page's controls as bare pointers. They have no initial values, so none may be read
 * before it is assigned, and Retranslate takes no page and has just these members to work with.
 */
#pragma once
// The controls of the adjust-audio page.
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

namespace Tavrin {

struct Ui_AdjustAudioSettingsWidget {
    QLabel* titleLabel;
    QLabel* descriptionLabel;
    QLabel* volumeLabel;
    QSlider* volumeSlider;
    QSpinBox* volumeSpinBox;
    QCheckBox* normalizeVolumeCheckBox;
    QPushButton* tooltipButton;
    QFrame* lowVolumeWarningWidget;
    QLabel* lowVolumeTextLabel;
    QCheckBox* removeNoiseCheckBox;
    QLabel* noiseLevelLabel;
    QSlider* noiseLevelSlider;
    QSpinBox* noiseLevelSpinBox;

    void SetupUi(QWidget* page);
    void Retranslate();
};

}  // namespace Tavrin
