#pragma once
// Where the main window opens: the remembered normal rectangle, or centred at its default
// size on the first start; never taller than the screen leaves room for.
#include <QRect>
#include <QSize>

#include <vector>

namespace Tavrin {

struct SavedPlacement {
    bool saved = false;      // a geometry was stored before
    bool maximized = false;
    QRect rect;              // the stored normal rectangle
};

struct WindowPlacement {
    QSize minimumSize;
    bool maximize = false;
    bool adjustSizeOnly = false;  // no usable rectangle: the window takes its own size
    QRect rect;
};

// available: the available geometry of the window's screen; screens: every screen's geometry.
WindowPlacement PlaceMainWindow(const QRect& available, int titleBarHeight, const SavedPlacement& saved,
                                const std::vector<QRect>& screens);

}  // namespace Tavrin
