#pragma once
// The hover thumbnail as its presenter drives it. GUI thread.
#include <QImage>

namespace Tavrin::Converter::Adapters {

class IFrameViewer {
public:
    // A null image leaves the previous picture.
    virtual void SetImage(const QImage& image) = 0;
    // relativeX: the pointer along the timeline's track, 0 at its left end, 1 at its right.
    virtual void SetPosition(double relativeX) = 0;
    // Shows the window only while it holds a picture.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Drops the picture; Show shows nothing until the next one.
    virtual void Clear() = 0;
    virtual ~IFrameViewer() = default;
};

}  // namespace Tavrin::Converter::Adapters
