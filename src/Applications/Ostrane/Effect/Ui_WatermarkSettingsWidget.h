/*
 * Gathers the form's controls. SetupUi creates them under the page, which deletes them; before
 * that call the pointers have no value.
 */
#pragma once
// The controls of the image-watermark page.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

namespace Tavrin {

struct Ui_WatermarkSettingsWidget {
    QLineEdit* filePathEdit;
    QToolButton* browse;
    QLabel* transparencyLabel;
    QSlider* transparencySlider;
    QSpinBox* transparencyCounter;
    QCheckBox* keepAspectRatioCheckbox;

    void SetupUi(QWidget* page);
    void Retranslate();
};

}  // namespace Tavrin
