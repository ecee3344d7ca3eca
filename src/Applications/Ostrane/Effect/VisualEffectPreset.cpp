/*
 * Draws a thumbnail button and lays at most one image over it: the check mark frame while checked,
 * otherwise the hover frame while the mouse is over it. The path setters load the images at once,
 * so painting reads no files.
 */
#include "src/Applications/Ostrane/Effect/VisualEffectPreset.h"

#include <QPainter>

namespace Tavrin {

VisualEffectPreset::VisualEffectPreset(QWidget* parent) : QToolButton(parent)
{
    // Repainted when the mouse comes and goes, for the hover frame.
    setAttribute(Qt::WA_Hover);
}

void VisualEffectPreset::SetPathToFrameAndCheckmark(const QString& path)
{
    m_frameAndCheckmarkPath = path;
    m_frameAndCheckmark = QImage(path);
    update();
}

void VisualEffectPreset::SetPathToFrameHover(const QString& path)
{
    m_frameHoverPath = path;
    m_frameHover = QImage(path);
    update();
}

void VisualEffectPreset::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);
    if (isChecked())
        PaintOverlay(m_frameAndCheckmark);
    else if (testAttribute(Qt::WA_UnderMouse))
        PaintOverlay(m_frameHover);
}

void VisualEffectPreset::PaintOverlay(const QImage& image)
{
    // An unset path or an unreadable file gives a null image, which leaves the plain button.
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QPoint(0, 0), image);
}

}  // namespace Tavrin
