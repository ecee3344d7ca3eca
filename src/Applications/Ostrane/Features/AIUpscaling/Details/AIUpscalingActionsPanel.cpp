/*
 * Builds a row with a single delete button and reports its clicks to the registered observers. The
 * panel deletes nothing itself: an observer reacts to OnDeleteClicked, and the owner decides
 * through SetDeleteEnabled when the button can be used.
 */
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingActionsPanel.h"

#include "GuiUtil/WidgetUtils.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/FrameHelpers.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/UpscaleButton.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>

namespace Tavrin::Converter::AIUpscaling::Details {

AIUpscalingActionsPanel::AIUpscalingActionsPanel(QWidget* parent) : GUI::MFrame(parent, "actionsPanel")
{
    m_mainLayout = new QHBoxLayout(this);
    m_mainLayout->setObjectName(Util::removeClassMemberPrefix("m_mainLayout"));
    m_deleteButton = new DeleteButton(this);
    m_deleteButton->setObjectName(Util::removeClassMemberPrefix("m_deleteButton"));
    // Without a focus policy the button takes keyboard focus neither by click nor by Tab.
    m_deleteButton->setFocusPolicy(Qt::NoFocus);
    // The stretch comes first and takes the spare width, which pushes the button to the right
    // edge.
    m_mainLayout->addStretch();
    m_mainLayout->addWidget(m_deleteButton);
    UseFusion(this);
    Retranslate();
    connect(m_deleteButton, &QAbstractButton::clicked, this, [this] {
        m_observers.ForEach([](Adapters::IAIUpscalingEffectPanelPresenterObserver* o) { o->OnDeleteClicked(); });
    });
}

void AIUpscalingActionsPanel::RegisterEventHandler(Adapters::IAIUpscalingEffectPanelPresenterObserver* o) { m_observers.Add(o); }
void AIUpscalingActionsPanel::UnregisterEventHandler(Adapters::IAIUpscalingEffectPanelPresenterObserver* o) { m_observers.Remove(o); }
// A disabled button emits no clicked signal for user input, so this also stops OnDeleteClicked.
void AIUpscalingActionsPanel::SetDeleteEnabled(bool enabled) { m_deleteButton->setEnabled(enabled); }

void AIUpscalingActionsPanel::Retranslate() { m_deleteButton->setText(QCoreApplication::translate("AIUpscalingActionsPanel", "Delete file")); }

void AIUpscalingActionsPanel::changeEvent(QEvent* event)
{
    // Qt sends LanguageChange when a translator is installed or removed; the text was fetched once
    // and has to be fetched again. The base class still gets the event.
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    GUI::MFrame::changeEvent(event);
}

}  // namespace Tavrin::Converter::AIUpscaling::Details
