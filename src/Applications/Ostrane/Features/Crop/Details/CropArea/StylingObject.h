#pragma once
// The pens and brushes a frame drawing takes, by what they draw.
#include <QBrush>
#include <QObject>
#include <QPen>

namespace Tavrin::Converter::Details {

class StylingObject : public QObject {
public:
    // 0 the handles, 2 the solid lower stroke of frame and grid, 3 the dashed upper stroke.
    enum Style { Handle = 0, Outline = 2, OutlineDash = 3 };

    using QObject::QObject;
    virtual QBrush Brush(Style style, bool highlighted) const = 0;
    virtual QPen Pen(Style style, bool highlighted) const = 0;
};

}  // namespace Tavrin::Converter::Details
