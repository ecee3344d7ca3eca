/*
 * Works out the main window's opening geometry by pure calculation, returning early when it should
 * be maximized or when no usable rectangle exists, so the caller must check those two flags before
 * using the rectangle.
 */
#include "src/Applications/Ostrane/WindowPlacement.h"

#include <algorithm>

namespace Tavrin {
namespace {
constexpr int kWidth = 1134;
constexpr int kHeight = 690;
}  // namespace

WindowPlacement PlaceMainWindow(const QRect& available, int titleBarHeight, const SavedPlacement& saved,
                                const std::vector<QRect>& screens)
{
    const int h = available.height();
    WindowPlacement out;
    // An available height of 800 gives a minimum of 640, while 1040 gives 832, capped at 690.
    out.minimumSize = QSize(kWidth, std::min(static_cast<int>(h * 0.8), kHeight));
    QRect rect;
    if (saved.saved) {
        if (saved.maximized) {
            out.maximize = true;
            return out;
        }
        rect = saved.rect;
        rect.setHeight(std::min(rect.height(), h - titleBarHeight));
    } else {
        const int height = std::min(h - titleBarHeight, kHeight);
        const int cx = (available.left() + available.right()) / 2;
        const int cy = (available.top() + available.bottom()) / 2;
        // For 1920 by 1040 at the origin and a title bar of 30, this gives left 392 and top 174.
        rect = QRect(std::max(cx, kWidth / 2) - kWidth / 2, std::max(cy - height / 2, titleBarHeight), kWidth, height);
    }
    if (rect.width() == 0 || rect.height() == 0) {
        out.adjustSizeOnly = true;
        return out;
    }
    // Only the top-left corner is tested, for instance after a monitor was removed.
    const bool onScreen = std::any_of(screens.begin(), screens.end(),
                                      [&](const QRect& screen) { return screen.contains(rect.topLeft()); });
    if (!onScreen) {
        out.adjustSizeOnly = true;
        return out;
    }
    out.rect = rect;
    return out;
}

}  // namespace Tavrin
