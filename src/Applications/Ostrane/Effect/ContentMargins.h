#pragma once
// The editor pages' content margins from their style-sheet properties: the uniform margin,
// with each side given on its own taking its place (in Qt a uniform margin set last would
// wipe out the sides).
#include <QLayout>
#include <QMargins>

#include <initializer_list>

namespace Tavrin::Converter {

inline QMargins ResolveContentMargins(int left, int top, int right, int bottom, int uniform)
{
    auto side = [uniform](int v) { return v != 0 ? v : uniform; };
    return QMargins(side(left), side(top), side(right), side(bottom));
}

inline void SetContentMargins(std::initializer_list<QLayout*> layouts, const QMargins& margins)
{
    for (QLayout* layout : layouts)
        if (layout)
            layout->setContentsMargins(margins);
}

}  // namespace Tavrin::Converter
