#pragma once
// A scene item that takes part in rendering the overlay picture: whether it does, its
// transparency (0 opaque .. 255 invisible) and its frame in scene coordinates.
#include <QRectF>

namespace Tavrin::Gui {

class IFrameRenderSource {
public:
    virtual ~IFrameRenderSource() = default;
    virtual bool IsRendered() const = 0;
    virtual int GetTransparency() const = 0;
    virtual QRectF GetSceneFrame() const = 0;
};

}  // namespace Tavrin::Gui
