/*
 * Provides the resource loading, enabled-state keeping and row building that quality editors
 * share. The row builders hand back frames owned by the given parent.
 */
#include "src/Applications/Ostrane/QualityEditor/QualityEditorControls.h"

#include <QBoxLayout>
#include <QFrame>

#include <mutex>

// Stays outside the namespace, since Q_INIT_RESOURCE declares an external function that would
// otherwise be sought inside Tavrin::Converter and not be found by the linker.
static void InitQualityEditorResourcesOnce() { Q_INIT_RESOURCE(QualityEditor); }

namespace Tavrin::Converter {

void InitQualityEditorResources()
{
    static std::once_flag once;
    std::call_once(once, InitQualityEditorResourcesOnce);
}

void WidgetEnabledSaver::SaveAndDisable(const std::vector<QWidget*>& widgets)
{
    // Restore has to come before another save of the same widgets, or they would be recorded as
    // disabled.
    m_saved.clear();
    for (QWidget* w : widgets) {
        m_saved.emplace_back(w, w->isEnabled());
        w->setEnabled(false);
    }
}

void WidgetEnabledSaver::Restore()
{
    for (auto& [widget, enabled] : m_saved)
        if (widget)
            widget->setEnabled(enabled);
    m_saved.clear();
}

QFrame* MakeRowFrame(const QString& name, QWidget* parent, bool vertical)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    auto* layout = new QBoxLayout(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return frame;
}

QFrame* MakeApplyRow(QWidget* parent, QWidget* applyToAllBox, QWidget* applyToAllLabel, QWidget* resetButton,
                     QWidget* applyButton)
{
    QFrame* bottom = MakeRowFrame("bottomFrame", parent);
    // The cast holds because MakeRowFrame gives every frame a QBoxLayout.
    auto* bottomLayout = static_cast<QBoxLayout*>(bottom->layout());
    bottomLayout->setSpacing(8);
    bottomLayout->addWidget(applyToAllBox);
    // The stretch of 1 gives the label the spare width and keeps the buttons at the right.
    bottomLayout->addWidget(applyToAllLabel, 1);
    QFrame* buttons = MakeRowFrame("applyAndResetFrame", bottom);
    auto* buttonsLayout = static_cast<QBoxLayout*>(buttons->layout());
    buttonsLayout->setSpacing(8);
    buttonsLayout->addStretch();
    buttonsLayout->addWidget(resetButton);
    buttonsLayout->addWidget(applyButton);
    bottomLayout->addWidget(buttons);
    return bottom;
}

}  // namespace Tavrin::Converter
