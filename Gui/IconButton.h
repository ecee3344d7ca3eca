#pragma once
// A push button with an icon from the style sheet and a text whose alignment can be set.
#include <QPushButton>

namespace Tavrin::GUI {

class IconButton : public QPushButton {
    Q_OBJECT
public:
    explicit IconButton(QWidget* parent = nullptr);

    void SetButtonText(const QString& text);
    void SetAlignment(Qt::Alignment alignment);
    Qt::Alignment GetAlignment() const;

private:
    Qt::Alignment m_alignment = Qt::AlignCenter;
};

}  // namespace Tavrin::GUI
