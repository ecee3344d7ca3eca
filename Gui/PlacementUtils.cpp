/*
 * Finds a pop-up's position by trying sides of the target in turn and taking the first whose
 * rectangle lies wholly in bounds. OnSide computes one candidate, and PlaceOnSides builds the list
 * of sides and falls back to a spot inside the target. The two public functions differ in whether
 * sides that are neither named nor opposite to a named one are tried too.
 */
#include "Gui/PlacementUtils.h"

#include <algorithm>
#include <vector>

namespace Tavrin::GUI::PlacementUtils {

namespace {

int MidX(const QRect& r) { return r.left() + r.width() / 2; }
int MidY(const QRect& r) { return r.top() + r.height() / 2; }

// A pop-up larger than bounds makes high smaller than low, which std::clamp does not allow; low
// then wins, so the left or top edge stays in view.
int Clamp(int value, int low, int high) { return high < low ? low : std::clamp(value, low, high); }

// The pop-up on one side of the target, slid along that side to stay inside bounds.
QRect OnSide(int side, const QRect& target, const QSize& popup, const QRect& bounds, bool centred, int gap)
{
    const bool vertical = side == Bottom || side == Top;
    int x = 0;
    int y = 0;
    if (vertical) {
        // QRect::bottom() is the last row inside the target, hence the + 1: top 10, height 20 and
        // gap 8 give 29 + 1 + 8 = 38. This axis is not clamped, so a side without room is left for
        // the caller to reject.
        y = side == Bottom ? target.bottom() + 1 + gap : target.top() - gap - popup.height();
        x = centred ? MidX(target) - popup.width() / 2 : target.left();
        x = Clamp(x, bounds.left(), bounds.right() + 1 - popup.width());
    } else {
        x = side == Right ? target.right() + 1 + gap : target.left() - gap - popup.width();
        y = centred ? MidY(target) - popup.height() / 2 : target.top();
        y = Clamp(y, bounds.top(), bounds.bottom() + 1 - popup.height());
    }
    return QRect(QPoint(x, y), popup);
}

}  // namespace

namespace {

Placed PlaceOnSides(const QRect& target, const QSize& popup, const QRect& bounds, int placement, int gap,
                    bool everySide)
{
    const bool centred = (placement & Centered) != 0;
    std::vector<int> sides;
    for (int side : {Bottom, Top, Right, Left}) {
        if (placement & side)
            sides.push_back(side);
    }
    const auto opposite = [](int side) {
        switch (side) {
        case Bottom: return static_cast<int>(Top);
        case Top: return static_cast<int>(Bottom);
        case Right: return static_cast<int>(Left);
        default: return static_cast<int>(Right);
        }
    };
    // The count is taken before opposites are appended, so only named sides get one. Indexes are
    // used because push_back may move the elements. Placement 1 gives bottom, top; placement 12
    // already holds both right and left and gains nothing.
    const std::size_t named = sides.size();
    for (std::size_t i = 0; i < named; ++i) {
        if (std::find(sides.begin(), sides.end(), opposite(sides[i])) == sides.end())
            sides.push_back(opposite(sides[i]));
    }
    // A target as wide (or tall) as the window leaves no room on the named sides: the other
    // sides come before covering the target.
    for (int side : {Bottom, Top, Right, Left}) {
        if (everySide && std::find(sides.begin(), sides.end(), side) == sides.end())
            sides.push_back(side);
    }
    // With no side named, PlaceWithSide has an empty list here and goes straight to the inside
    // position, while Place still tries all four.
    if (!(placement & Inside)) {
        for (int side : sides) {
            const QRect rect = OnSide(side, target, popup, bounds, centred, gap);
            if (bounds.contains(rect))
                return {rect.topLeft(), side};
        }
    }
    // Inside the target, as far as bounds allow.
    const int x = Clamp(target.left() + gap, bounds.left(), bounds.right() + 1 - popup.width());
    const int y = Clamp(target.top() + gap, bounds.top(), bounds.bottom() + 1 - popup.height());
    return {QPoint(x, y), Inside};
}

}  // namespace

QPoint Place(const QRect& target, const QSize& popup, const QRect& bounds, int placement, int gap)
{
    return PlaceOnSides(target, popup, bounds, placement, gap, true).topLeft;
}

Placed PlaceWithSide(const QRect& target, const QSize& popup, const QRect& bounds, int placement, int gap)
{
    return PlaceOnSides(target, popup, bounds, placement, gap, false);
}

}  // namespace Tavrin::GUI::PlacementUtils
