#pragma once
// Small layout helpers of the upscaling widgets.
#include "Gui/MFrame.h"

#include <QBoxLayout>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace Tavrin::Converter::AIUpscaling::Details {

// A frame holding only the widget (the theme styles frames, not the widgets in them).
inline GUI::MFrame* WrapWithMFrame(QWidget* widget, QWidget* parent)
{
    auto* frame = new GUI::MFrame(parent, widget->objectName() + "Frame");
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(widget);
    return frame;
}

inline void UseFusion(QWidget* widget)
{
    if (QStyle* style = QStyleFactory::create("Fusion")) {
        style->setParent(widget);
        widget->setStyle(style);
    }
}

}  // namespace Tavrin::Converter::AIUpscaling::Details
