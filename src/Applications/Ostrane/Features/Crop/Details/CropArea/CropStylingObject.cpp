/*
 * Fills one table of brushes and one of pens in the constructor, then answers lookups from them.
 * Each entry pairs the normal look with the highlighted one, so a lookup finds the style and then
 * picks a half.
 */
#include "src/Applications/Ostrane/Features/Crop/Details/CropArea/CropStylingObject.h"

namespace Tavrin::Converter::Details {

CropStylingObject::CropStylingObject(QObject* parent) : StylingObject(parent) { rebuildMap(); }

QBrush CropStylingObject::Brush(Style style, bool highlighted) const
{
    const auto it = m_brushes.find(style);
    return it == m_brushes.end() ? QBrush() : (highlighted ? it->second.second : it->second.first);
}

QPen CropStylingObject::Pen(Style style, bool highlighted) const
{
    const auto it = m_pens.find(style);
    // A style missing from the table gets Qt's default pen, which is solid black, not invisible.
    return it == m_pens.end() ? QPen() : (highlighted ? it->second.second : it->second.first);
}

void CropStylingObject::rebuildMap()
{
    m_brushes.clear();
    m_pens.clear();
    m_brushes[Handle] = {QBrush(m_handleFill.first), QBrush(m_handleFill.second)};
    m_brushes[Outline] = {QBrush(Qt::NoBrush), QBrush(Qt::NoBrush)};
    m_brushes[OutlineDash] = {QBrush(Qt::NoBrush), QBrush(Qt::NoBrush)};
    const auto pen = [this](const QColor& c) {
        QPen p(c);
        p.setWidthF(m_penWidth * m_scale);
        p.setCosmetic(true);
        return p;
    };
    m_pens[Handle] = {pen(m_handleOutline.first), pen(m_handleOutline.second)};
    m_pens[Outline] = {pen(m_outline.first), pen(m_outline.second)};
    auto dash = [&](const QColor& c) {
        QPen p = pen(c);
        p.setStyle(Qt::DashLine);
        // Dash lengths count in pen widths: 4 at width 1.5 gives dashes and gaps of 6 pixels. This
        // must follow setStyle, which would discard the pattern.
        p.setDashPattern({4, 4});
        return p;
    };
    m_pens[OutlineDash] = {dash(m_outlineDash.first), dash(m_outlineDash.second)};
}

}  // namespace Tavrin::Converter::Details
