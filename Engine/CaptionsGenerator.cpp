/*
 * Turns the caption text into a vector path, scales it to the frame and paints outline and fill on
 * a transparent image. FrameSize fixes the pixel size, Render draws at that size, and
 * GenerateImage saves the result as PNG.
 */
#include "Engine/CaptionsGenerator.h"

#include "Engine/EngineException.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace Tavrin::Engine {

QSize CaptionsGenerator::FrameSize() const
{
    const QRectF& f = m_caption.frame;
    // Fractions of a pixel are cut off: the default frame at 1280 x 720 gives 1152 x 108.
    return {std::max(1, static_cast<int>(f.width() * m_resolution.width())), std::max(1, static_cast<int>(f.height() * m_resolution.height()))};
}

QImage CaptionsGenerator::Render() const
{
    const QSize size = FrameSize();
    QImage image(size, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    if (m_caption.text.isEmpty())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    QFont font = m_caption.font;
    // The path is scaled to the frame afterwards, so the size set in the caption's font has no
    // effect.
    font.setPointSizeF(100);
    path.addText(0, 0, font, m_caption.text);
    const QRectF bounds = path.boundingRect();
    if (bounds.width() <= 0 || bounds.height() <= 0)
        return image;
    // Scaled to fit inside the frame with a margin for the outline, centred.
    const double margin = std::max(2.0, size.height() * 0.06);
    const double scale = std::min((size.width() - 2 * margin) / bounds.width(), (size.height() - 2 * margin) / bounds.height());
    // A frame no larger than its margins leaves no room: at height 4 the margin is 2 on both
    // sides, and the picture stays transparent.
    if (scale <= 0)
        return image;
    // The painter applies these in reverse: the text's centre moves to the origin, is scaled, then
    // lands in the middle of the picture.
    painter.translate(size.width() / 2.0, size.height() / 2.0);
    painter.scale(scale, scale);
    painter.translate(-bounds.center());
    // Divided by the scale because the painter scales the pen too.
    QPen pen(m_caption.outline, std::max(1.0, margin / scale));
    pen.setJoinStyle(Qt::RoundJoin);
    // Stroked first, so the fill covers the inner half of the outline and the letters keep their
    // shape.
    painter.strokePath(path, pen);
    painter.fillPath(path, m_caption.fill);
    return image;
}

void CaptionsGenerator::GenerateImage(const QString& path) const
{
    // QSaveFile writes beside and renames: a reader never sees half a picture.
    QSaveFile file(path);
    // The order matters: commit runs only after a complete save, so a failure leaves an existing
    // file untouched.
    if (!file.open(QIODevice::WriteOnly) || !Render().save(&file, "PNG") || !file.commit())
        ENGINE_FAIL(Proc::CAN_NOT_CREATE_OUTPUT_FILE, "cannot write the caption picture " + path.toStdString());
}

}  // namespace Tavrin::Engine
