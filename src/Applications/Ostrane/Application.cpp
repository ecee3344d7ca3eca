/*
 * Sets up the session tracker for the run, clears what dead sessions left behind and passes
 * file-open events to the main window. The constructor publishes the tracker, removes the
 * leftovers and only then starts recording new outputs; the destructor undoes this in reverse. The
 * list of removed files is kept from the constructor, so that TellOfAbnormalEnd can show it once
 * there is a window.
 */
#include "src/Applications/Ostrane/Application.h"

#include "App/Extensions/Extensions.h"
#include "App/Lifetime/LifetimeManager.h"
#include "App/Tracking/RunledgerInstance.h"
#include "Tracking/Runledger/Runledger.h"
#include "Util/Widgets/SpontaneousDialog.h"
#include "src/Applications/Ostrane/Application/LeftoverOutputs.h"
#include "src/Applications/Ostrane/MainForm.h"

#include <QFileOpenEvent>

#include <glog/logging.h>

namespace {

class ConverterLifetimeManager : public Tavrin::App::LifetimeManager {
public:
    bool tryToRestart(Tavrin::App::WorkingMode mode, const std::string& arguments, std::string reason) override
    {
        return Tavrin::App::LifetimeManager::tryToRestart(mode, arguments, std::move(reason));
    }
};

}  // namespace

ConverterApplication::ConverterApplication(int& argc, char** argv, Tavrin::TranscoderModel&)
    : Tavrin::App::Application(argc, argv, std::make_shared<ConverterLifetimeManager>()), m_extensionManager(*this)
{
    Tracking::setRunledgerInstance(std::make_shared<Tracking::Runledger>(QCoreApplication::instance(), true));
    if (const auto tracker = Tracking::getRunledgerInstance()) {
        m_removedLeftovers = Tavrin::Converter::LeftoverOutputs::RemoveFromDeadSessions(*tracker);
        Tavrin::Converter::LeftoverOutputs::StartRecording(tracker);
    }
}

ConverterApplication::~ConverterApplication()
{
    // Recording stops first, so no new record is opened while the tracker is being withdrawn.
    Tavrin::Converter::LeftoverOutputs::StopRecording();
    Tracking::resetRunledgerInstance();
}

void ConverterApplication::TellOfAbnormalEnd(QWidget* window) const
{
    if (const auto tracker = Tracking::getRunledgerInstance())
        Tavrin::Converter::LeftoverOutputs::TellUser(window, tracker->BadSessionsList().size(), m_removedLeftovers);
}

bool ConverterApplication::event(QEvent* event)
{
    if (event->type() == QEvent::FileOpen) {
        const QString path = static_cast<QFileOpenEvent*>(event)->file();
        // The cast gives null both when there is no main window and when it is of another class;
        // both end in the error below.
        if (auto* mainForm = qobject_cast<MainForm*>(Tavrin::Util::SpontaneousDialog::GetMainWindow())) {
            VLOG(30) << "Open file: " << path.toStdString();
            mainForm->AddFile(path);
        } else {
            LOG(ERROR) << "Main window has not initialized";
        }
    }
    // The base class gets every event, a file-open event already handled above included.
    return Tavrin::App::Application::event(event);
}

void ConverterApplication::SetCurrentWhenCompleteMode(WhenCompleteMode mode) { m_whenCompleteMode = mode; }

void ConverterApplication::ConnectAutoUpdateRequester()
{
    // The callback holds a bare pointer to this object, so it must not be called after the object
    // is gone.
    if (const auto requester = m_extensionManager.GetAutoUpdateRequester())
        requester->setAutoUpdateRequestCallback([this] { emit AutoUpdateCheckRequested(); });
}
