/*
 * Draws a picture fitted to the label, scaling it at paint time and not when it is set. The
 * setters for the picture and the scaling options drop the scaled copy and ask for a repaint;
 * paintEvent then makes a new copy from the untouched source, so repeated resizing does not add up
 * losses.
 */
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingScaledPixmap.h"

#include "src/Applications/Ostrane/Features/AIUpscaling/Details/FrameHelpers.h"

#include <QPainter>

namespace Tavrin::Converter::AIUpscaling::Details {

AIUpscalingScaledPixmap::AIUpscalingScaledPixmap(QWidget* parent) : QLabel(parent) { UseFusion(this); }

void AIUpscalingScaledPixmap::SetScaledPixmap(const QPixmap& pixmap)
{
    m_source = pixmap;
    m_sourceSize = pixmap.isNull() ? QSize(-1, -1) : pixmap.size();
    m_scaled = QPixmap();
    update();
}

void AIUpscalingScaledPixmap::SetOverscaleEnabled(bool enabled)
{
    m_overscale = enabled;
    m_scaled = QPixmap();
    update();
}

void AIUpscalingScaledPixmap::SetKeepAspectRatioEnabled(bool enabled)
{
    m_keepAspect = enabled;
    m_scaled = QPixmap();
    update();
}

void AIUpscalingScaledPixmap::SetMaskAnchor(const MaskAnchor& anchor) { m_anchor = anchor; }

void AIUpscalingScaledPixmap::ShowEmptyPixmap(bool show)
{
    m_showEmpty = show;
    update();
}

// True when the source is no larger than the given size in both directions.
bool AIUpscalingScaledPixmap::FitsToScreen(const QSize& s) const
{
    return s.width() >= m_sourceSize.width() && s.height() >= m_sourceSize.height();
}

void AIUpscalingScaledPixmap::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    if (m_showEmpty) {
        painter.fillRect(QRect(m_offset, size()), Qt::black);
        return;
    }
    if (m_source.isNull())
        return;
    if (m_scaled.isNull() || m_scaled.size() != size()) {
        QSize target = size();
        // Without overscaling a smaller picture keeps its own size; a larger one is still shrunk
        // to the label.
        if (!m_overscale && FitsToScreen(size()))
            target = m_sourceSize;
        m_scaled = m_source.scaled(target, m_keepAspect ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio, Qt::FastTransformation);
        const int x = m_anchor == ANCHOR_RIGHT ? width() - m_scaled.width() : 0;
        // A 1000x1000 source in an 800x600 label becomes 600x600 when the aspect is kept: x is 200
        // at the right anchor, 0 at the left, and y is 0.
        m_offset = QPoint(x, (height() - m_scaled.height()) / 2);
    }
    painter.drawPixmap(m_offset, m_scaled);
}

}  // namespace Tavrin::Converter::AIUpscaling::Details
