#pragma once
// The crop frame's look: white round handles outlined black, a white stroke under a black
// dashed one, every pen cosmetic and 1.5 wide.
#include "src/Applications/Ostrane/Features/Crop/Details/CropArea/StylingObject.h"

#include <QColor>

#include <map>
#include <utility>

namespace Tavrin::Converter::Details {

class CropStylingObject : public StylingObject {
    Q_OBJECT
public:
    explicit CropStylingObject(QObject* parent = nullptr);

    QBrush Brush(Style style, bool highlighted) const override;
    QPen Pen(Style style, bool highlighted) const override;

private:
    void rebuildMap();

    double m_scale = 1.0;
    double m_penWidth = 1.5;
    std::pair<QColor, QColor> m_handleFill{QColor(Qt::white), QColor(Qt::white)};
    std::pair<QColor, QColor> m_handleOutline{QColor(Qt::black), QColor(Qt::black)};
    std::pair<QColor, QColor> m_outline{QColor(Qt::white), QColor(Qt::white)};
    std::pair<QColor, QColor> m_outlineDash{QColor(Qt::black), QColor(QRgb{0xE86E59})};
    std::map<Style, std::pair<QBrush, QBrush>> m_brushes;
    std::map<Style, std::pair<QPen, QPen>> m_pens;
};

}  // namespace Tavrin::Converter::Details
