#pragma once
// Drawing of selection frames: strokes drawn in device pixels inside the rectangle, a 3 x 3
// guide grid and eight round handles. Nothing is drawn without a styling object.
#include <QPainterPath>
#include <QPen>
#include <QRectF>

class QPainter;

namespace Tavrin::Converter::Details {

class StylingObject;

namespace DrawUtils {

void PaintFrame(QPainter* painter, const QRectF& rect, const QPen& under, const QPen& over);
void PaintFrame(QPainter* painter, const QRectF& rect, const StylingObject* styling, bool highlighted);
void PaintPath(QPainter* painter, const QPainterPath& path, const StylingObject* styling, bool highlighted);
void Paint3x3Grid(QPainter* painter, const QRectF& rect, const StylingObject* styling, bool highlighted);
void PaintHandle(QPainter* painter, const QRectF& rect, double radius, const StylingObject* styling, bool highlighted);

}  // namespace DrawUtils
}  // namespace Tavrin::Converter::Details
