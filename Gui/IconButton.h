#pragma once
// A push button with an icon from the style sheet and a text whose alignment can be set.
// The caption is the dynamic property "buttonText" when one is set (the forms set it), so
// a retranslated form renames the button.
#include "Gui/StylizedButton.h"

namespace Tavrin::GUI {

class IconButton : public StylizedButton {
    Q_OBJECT
public:
    explicit IconButton(QWidget* parent = nullptr);

    void SetButtonText(const QString& text);
    void SetAlignment(Qt::Alignment alignment);
    Qt::Alignment GetAlignment() const;
    // A mark on the button (the "marker" property, for the theme), e.g. for a running feature.
    void SetMarker(bool on);
    bool HasMarker() const;

protected:
    bool event(QEvent* event) override;

private:
    Qt::Alignment m_alignment = Qt::AlignCenter;
};

}  // namespace Tavrin::GUI
