#pragma once
// A drop-down button that looks like a combo box: its text, then the arrow (the icon the
// style sheet gives it, on the right).
#include "Gui/DropDownButton.h"

namespace Tavrin::GUI {

class ComboBoxButton : public DropDownButton {
    Q_OBJECT
public:
    explicit ComboBoxButton(QWidget* parent = nullptr);
    // The whole text; shown shortened with dots when the button is narrower than it.
    void SetButtonText(const QString& text);
    QString GetButtonText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Elide();

    QString m_fullText;
};

}  // namespace Tavrin::GUI
