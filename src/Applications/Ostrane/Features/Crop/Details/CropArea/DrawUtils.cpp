/*
 * Strokes frames and paths twice, first with a solid pen and then with a dashed one, so the lower
 * colour shows through the gaps. Their geometry is mapped by the painter's transform first and
 * then drawn with that transform taken off; handles are instead drawn under the painter's own
 * transform. The grid is built as a path and shares the path route.
 */
#include "src/Applications/Ostrane/Features/Crop/Details/CropArea/DrawUtils.h"

#include "src/Applications/Ostrane/Features/Crop/Details/CropArea/StylingObject.h"

#include <QPainter>

#include <algorithm>

namespace Tavrin::Converter::Details::DrawUtils {
namespace {

// Draws in device coordinates, so cosmetic strokes land on whole pixels whatever the scale.
template <class Draw>
void InDeviceCoordinates(QPainter* painter, Draw draw)
{
    painter->save();
    // The product with the inverse is the identity, so the callback must use points already mapped
    // to device coordinates. Callers do that mapping before they come here.
    painter->setWorldTransform(painter->worldTransform() * painter->worldTransform().inverted());
    draw();
    painter->restore();
}

}  // namespace

void PaintFrame(QPainter* painter, const QRectF& rect, const QPen& under, const QPen& over)
{
    // The size of one device pixel in the units of rect. At scale 2 it is 0.5, so a 1.5 wide pen,
    // half 0.75, insets the frame by 0.375 units, and the stroke's outer edge falls on the
    // rectangle instead of outside it.
    const QRectF pixel = painter->worldTransform().inverted().mapRect(QRectF(0, 0, 1, 1));
    const double half = std::max(under.widthF(), over.widthF()) / 2;
    const QRectF inset = rect.adjusted(half * pixel.width(), half * pixel.height(), -half * pixel.width(), -half * pixel.height());
    const QPolygonF polygon = painter->worldTransform().map(QPolygonF(inset));
    InDeviceCoordinates(painter, [&] {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(under);
        painter->drawPolygon(polygon);
        painter->setPen(over);
        painter->drawPolygon(polygon);
    });
}

void PaintFrame(QPainter* painter, const QRectF& rect, const StylingObject* styling, bool highlighted)
{
    if (styling)
        PaintFrame(painter, rect, styling->Pen(StylingObject::Outline, highlighted), styling->Pen(StylingObject::OutlineDash, highlighted));
}

void PaintPath(QPainter* painter, const QPainterPath& path, const StylingObject* styling, bool highlighted)
{
    if (!styling)
        return;
    const QPainterPath mapped = painter->worldTransform().map(path);
    InDeviceCoordinates(painter, [&] {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(styling->Pen(StylingObject::Outline, highlighted));
        painter->drawPath(mapped);
        painter->setPen(styling->Pen(StylingObject::OutlineDash, highlighted));
        painter->drawPath(mapped);
    });
}

void Paint3x3Grid(QPainter* painter, const QRectF& rect, const StylingObject* styling, bool highlighted)
{
    QPainterPath path;
    // A width of 300 puts the vertical lines at 100 and 200 from the left. All four lines go into
    // one path, so no line's solid stroke can cover the dashes of another where they cross.
    for (const double f : {1.0 / 3, 2.0 / 3}) {
        path.moveTo(rect.left(), rect.top() + rect.height() * f);
        path.lineTo(rect.right(), rect.top() + rect.height() * f);
    }
    for (const double f : {1.0 / 3, 2.0 / 3}) {
        path.moveTo(rect.left() + rect.width() * f, rect.top());
        path.lineTo(rect.left() + rect.width() * f, rect.bottom());
    }
    PaintPath(painter, path, styling, highlighted);
}

void PaintHandle(QPainter* painter, const QRectF& rect, double radius, const StylingObject* styling, bool highlighted)
{
    if (!styling)
        return;
    const QPointF centres[] = {rect.topLeft(),  QPointF(rect.left(), rect.center().y()), rect.bottomLeft(),
                               QPointF(rect.center().x(), rect.top()), rect.topRight(), QPointF(rect.right(), rect.center().y()),
                               QPointF(rect.center().x(), rect.bottom()), rect.bottomRight()};
    QPainterPath path;
    // The radius is in the units of rect, so handles grow and shrink with the painter's transform.
    for (const QPointF& c : centres)
        path.addEllipse(c, radius, radius);
    painter->save();
    painter->setBrush(styling->Brush(StylingObject::Handle, highlighted));
    painter->setPen(styling->Pen(StylingObject::Handle, highlighted));
    painter->drawPath(path);
    painter->restore();
}

}  // namespace Tavrin::Converter::Details::DrawUtils
