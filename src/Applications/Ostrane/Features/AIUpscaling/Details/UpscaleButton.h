#pragma once
// A captioned factor choice of the settings panel (2x, 4x, 8x); also the delete button's
// shape: a caption label and an icon label whose picture comes from the theme.
#include "Gui/StylizedButton.h"

class QLabel;

namespace Tavrin::Converter::AIUpscaling::Details {

class UpscaleButton : public GUI::StylizedButton {
    Q_OBJECT
public:
    explicit UpscaleButton(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;

private:
    QLabel* m_caption = nullptr;
    QLabel* m_icon = nullptr;
};

class DeleteButton : public GUI::StylizedButton {
    Q_OBJECT
public:
    explicit DeleteButton(QWidget* parent = nullptr);
    // Sets the caption and fits the button to it.
    void setText(const QString& text);
    QString text() const;

private:
    QLabel* m_caption = nullptr;
    QLabel* m_icon = nullptr;
};

}  // namespace Tavrin::Converter::AIUpscaling::Details
