/*
 * Draws a small triangle in a child widget of a window and steers it through a thin wrapper.
 * SetDirection stores the direction, resizes the view and asks for a repaint; paintEvent then
 * works out the triangle from the size it finds. The window, as Qt parent, may destroy the view
 * first, so the QPointer is tested before the view is used.
 */
#include "HelpSystem/Details/TooltipArrow.h"

#include <QColor>
#include <QPainter>
#include <QPolygon>
#include <QWidget>

namespace Tavrin::HelpSystem::Details {

namespace {
const QSize kVertical(16, 8);
}

class TooltipArrow::View : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor arrowColor READ GetColor WRITE SetColor)
public:
    explicit View(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("onboardingTooltipArrow"));
        // Clicks on the arrow reach the widget beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        resize(kVertical);
    }

    QColor GetColor() const { return m_color; }
    void SetColor(const QColor& color)
    {
        m_color = color;
        update();
    }

    Direction direction = Direction::Up;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const int w = width();
        const int h = height();
        QPolygon triangle;
        // The tip sits in the middle of the side pointed at, the base on the opposite side: Up at
        // 16 by 8 gives (0, 8), (8, 0), (16, 8).
        switch (direction) {
        case Direction::Up: triangle << QPoint(0, h) << QPoint(w / 2, 0) << QPoint(w, h); break;
        case Direction::Down: triangle << QPoint(0, 0) << QPoint(w / 2, h) << QPoint(w, 0); break;
        case Direction::Left: triangle << QPoint(w, 0) << QPoint(0, h / 2) << QPoint(w, h); break;
        case Direction::Right: triangle << QPoint(0, 0) << QPoint(w, h / 2) << QPoint(0, h); break;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawPolygon(triangle);
    }

private:
    QColor m_color{0x94, 0xA6, 0xFF};
};

TooltipArrow::TooltipArrow(QWidget* window) : m_view(new View(window)) { m_view->hide(); }

// The pointer is null if the window has already deleted the view, and deleting null does nothing.
TooltipArrow::~TooltipArrow() { delete m_view.data(); }

void TooltipArrow::Show()
{
    if (!m_view)
        return;
    m_view->show();
    // Puts the arrow above its sibling widgets, which could otherwise cover it.
    m_view->raise();
}

void TooltipArrow::Hide()
{
    if (m_view)
        m_view->hide();
}

bool TooltipArrow::IsShown() const { return m_view && m_view->isVisible(); }

void TooltipArrow::SetDirection(Direction direction)
{
    if (!m_view)
        return;
    m_view->direction = direction;
    const bool vertical = direction == Direction::Up || direction == Direction::Down;
    // 16 by 8 for Up and Down, 8 by 16 for Left and Right.
    m_view->resize(vertical ? kVertical : kVertical.transposed());
    m_view->update();
}

TooltipArrow::Direction TooltipArrow::GetDirection() const { return m_view ? m_view->direction : Direction::Up; }

QSize TooltipArrow::GetSize() const { return kVertical; }

void TooltipArrow::Move(const QPoint& topLeft)
{
    if (m_view)
        m_view->move(topLeft);
}

QWidget* TooltipArrow::GetWidget() const { return m_view.data(); }

}  // namespace Tavrin::HelpSystem::Details

#include "TooltipArrow.moc"
