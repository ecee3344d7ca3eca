#pragma once
// The application object: the framework's application with the program's lifetime
// manager, the framework extensions, the session tracker published for the whole run and
// file-open events handed to the main window. GUI thread only.
#include "App/Application.h"
#include "App/Extensions/ExtensionManager.h"
#include "App/Lifetime/ILifetimeObserver.h"
#include "src/Applications/Ostrane/WhenCompleteMode.h"

#include <QStringList>

#include <memory>

class NagController;

namespace Tavrin {
class TranscoderModel;
class PresetsController;
}  // namespace Tavrin

class ConverterApplication : public Tavrin::App::Application, public virtual Tavrin::App::ILifetimeObserver {
    Q_OBJECT
public:
    ConverterApplication(int& argc, char** argv, Tavrin::TranscoderModel& model);
    ~ConverterApplication() override;

    bool event(QEvent* event) override;
    void SetCurrentWhenCompleteMode(WhenCompleteMode mode);
    // Gives the framework's auto-update requester the callback that emits AutoUpdateCheckRequested.
    void ConnectAutoUpdateRequester();
    // The unfinished outputs of dead earlier sessions that the start removed.
    const QStringList& GetRemovedLeftoverOutputs() const { return m_removedLeftovers; }
    // When an earlier session ended abnormally, a note over the window says so (not modal).
    void TellOfAbnormalEnd(QWidget* window) const;

    void onStart() override {}
    void onQuit() override {}
    void onRestart() override {}

    std::shared_ptr<NagController> m_nagController;
    WhenCompleteMode m_whenCompleteMode = DoNothing;
    std::shared_ptr<Tavrin::PresetsController> m_presetsController;

signals:
    void AutoUpdateCheckRequested();

private:
    Tavrin::App::ExtensionManager m_extensionManager;
    QStringList m_removedLeftovers;
};
