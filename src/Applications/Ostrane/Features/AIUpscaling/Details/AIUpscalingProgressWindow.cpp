/*
 * Shows how far an upscaling has come as a remaining time and a percentage bar. SetProgress stores
 * the latest progress in Impl, and Update writes it into the widgets; keeping it lets a language
 * change redraw the same state with new words. Retranslate has to run before Update, because
 * Update may show the translated "calculating..." text that Retranslate stores.
 */
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingProgressWindow.h"

#include "GuiUtil/Formats.h"
#include "GuiUtil/WidgetUtils.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/FrameHelpers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace Tavrin::Converter::AIUpscaling::Details {

struct AIUpscalingProgressWindow::Impl {
    Core::EventHandlerList<Adapters::IAIUpscalingProgressPresenterObserver> observers;
    Entity::Progress progress;
    QString calculating;
    QVBoxLayout* m_mainLayout = nullptr;
    QLabel* m_remainingTimeDescriptionLabel = nullptr;
    QLabel* m_remainingTimeLabel = nullptr;
    QProgressBar* m_progressBar = nullptr;

    // Needs both labels to exist, so the constructor calls it only after building them. It leaves
    // the time label alone; Update has to follow to replace a "calculating..." in the old
    // language.
    void Retranslate()
    {
        calculating = QCoreApplication::translate("AIUpscalingProgressWindow", "calculating...");
        m_remainingTimeDescriptionLabel->setText(QCoreApplication::translate("AIUpscalingProgressWindow", "Remaining time:"));
    }

    void Update()
    {
        // Less than one second, zero and negative values included, counts as not known yet and
        // shows the waiting text instead of a time.
        m_remainingTimeLabel->setText(progress.remainingSeconds < 1
                                          ? calculating
                                          : Util::DurationInSecondsToString(progress.remainingSeconds, "HH:mm:ss"));
        // QProgressBar ignores a value outside its range of 0 to 100 and keeps the one it had.
        m_progressBar->setValue(progress.percent);
        // The bar draws no text of its own, so the tooltip is where the number can be read: 42
        // gives "42%".
        m_progressBar->setToolTip(QCoreApplication::translate("AIUpscalingProgressWindow", "%1%").arg(progress.percent));
    }
};

AIUpscalingProgressWindow::AIUpscalingProgressWindow(QWidget* parent)
    : GUI::MFrame(parent, "progress"), m_impl(MakePropagateConst<Impl>())
{
    Impl& d = *m_impl;
    d.m_mainLayout = new QVBoxLayout(this);
    d.m_mainLayout->setObjectName(Util::removeClassMemberPrefix("m_mainLayout"));
    d.m_remainingTimeDescriptionLabel = new QLabel(this);
    d.m_remainingTimeDescriptionLabel->setObjectName(Util::removeClassMemberPrefix("m_remainingTimeDescriptionLabel"));
    d.m_remainingTimeLabel = new QLabel(this);
    d.m_remainingTimeLabel->setObjectName(Util::removeClassMemberPrefix("m_remainingTimeLabel"));
    d.m_progressBar = new QProgressBar(this);
    d.m_progressBar->setObjectName(Util::removeClassMemberPrefix("m_progressBar"));
    d.m_progressBar->setRange(0, 100);
    d.m_progressBar->setTextVisible(false);
    UseFusion(this);
    auto* row = new GUI::MFrame(this, "remainingTimeFrame");
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setObjectName("remainingTimeLayout");
    // The stretch comes first and takes the spare width, which pushes both labels to the right end
    // of the row.
    rowLayout->addStretch();
    rowLayout->addWidget(d.m_remainingTimeDescriptionLabel);
    rowLayout->addWidget(d.m_remainingTimeLabel);
    d.m_mainLayout->addWidget(row);
    d.m_mainLayout->addWidget(d.m_progressBar);
    d.Retranslate();
    d.Update();
}

// Defined here because the header only declares Impl, and destroying it needs the complete type.
AIUpscalingProgressWindow::~AIUpscalingProgressWindow() = default;

void AIUpscalingProgressWindow::RegisterEventHandler(Adapters::IAIUpscalingProgressPresenterObserver* o) { m_impl->observers.Add(o); }
void AIUpscalingProgressWindow::UnregisterEventHandler(Adapters::IAIUpscalingProgressPresenterObserver* o) { m_impl->observers.Remove(o); }

void AIUpscalingProgressWindow::SetProgress(const Entity::Progress& progress)
{
    m_impl->progress = progress;
    m_impl->Update();
}

const QLabel* AIUpscalingProgressWindow::RemainingTimeLabel() const { return m_impl->m_remainingTimeLabel; }
const QProgressBar* AIUpscalingProgressWindow::ProgressBar() const { return m_impl->m_progressBar; }

void AIUpscalingProgressWindow::changeEvent(QEvent* event)
{
    // The event goes on to the base class in either case, so the frame still handles language and
    // other changes itself.
    if (event->type() == QEvent::LanguageChange) {
        m_impl->Retranslate();
        m_impl->Update();
    }
    GUI::MFrame::changeEvent(event);
}

}  // namespace Tavrin::Converter::AIUpscaling::Details
