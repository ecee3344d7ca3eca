#pragma once
// Where a pop-up goes beside the rectangle it explains.
#include <QPoint>
#include <QRect>
#include <QSize>

namespace Tavrin::GUI::PlacementUtils {

// Flags, combined by the callers' codes: 1 below, 12 beside (right, else left), 16 inside
// the target's top-left corner, 40 right of the target and centred on it.
enum Placement : int {
    Bottom = 1,
    Top = 2,
    Left = 4,
    Right = 8,
    Inside = 16,
    Centered = 32,
    Beside = Left | Right,
    BesideCentered = Right | Centered,
};

// The top-left corner of a pop-up of size popup for the target rectangle, kept inside
// bounds. The sides the placement names are tried in the order bottom, top, right, left,
// then their opposites, then the remaining sides; the first where the pop-up fits wins,
// else (or with Inside) it goes inside the target. gap is the distance to the target.
QPoint Place(const QRect& target, const QSize& popup, const QRect& bounds, int placement, int gap = 8);

// The named sides and their opposites only, with the side chosen: Bottom, Top, Left, Right or
// Inside (an arrow points from that side, so it never turns to a side nobody named).
struct Placed {
    QPoint topLeft;
    int side = Inside;
};
Placed PlaceWithSide(const QRect& target, const QSize& popup, const QRect& bounds, int placement, int gap = 8);

}  // namespace Tavrin::GUI::PlacementUtils
