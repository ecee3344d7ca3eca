/*
 * Adds and removes the login item of the agent program that lies beside the running executable,
 * and edits the agent's scheduled actions. The login-item functions share one launcher object and
 * name the entry by the same id, so what one registers the others find again. AgentController
 * works apart from them, on an ActionManager of its own.
 */
#include "src/Applications/Ostrane/AgentController.h"

#include "App/Lanternhold/ActionManager.h"
#include "Util/AutoLauncher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <glog/logging.h>

namespace Tavrin::Converter {

namespace {
const std::shared_ptr<Util::IAutoLauncher>& AutoLauncher()
{
    static const std::shared_ptr<Util::IAutoLauncher> launcher = Util::GetAutoLauncherImpl(0);
    return launcher;
}


QString AgentPath()
{
    // Qt takes the directory from the application object, so one must exist before this is called.
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) + QDir::separator() + AGENT_EXE_NAME;
}
}  // namespace

void AddAgentToStartup()
{
    if (!IsAgentAvailable()) {
        LOG(WARNING) << "No agent program at " << AgentPath().toStdString() << ": no login item written";
        return;
    }
    AutoLauncher()->Register(Lanternhold::AGENT_APP_ID, AgentPath(), {});
}

bool IsAgentAvailable()
{
    // A directory of that name, or a file without execute permission, counts as no agent.
    const QFileInfo agent(AgentPath());
    return agent.isFile() && agent.isExecutable();
}

void RemoveAgentFromStartup() { AutoLauncher()->unregister(Lanternhold::AGENT_APP_ID); }

bool IsAgentAtStartup() { return AutoLauncher()->isRegistered(Lanternhold::AGENT_APP_ID); }

AgentController::AgentController() : m_actions(std::make_unique<Lanternhold::ActionManager>()) {}
AgentController::~AgentController() = default;

void AgentController::AddAgentAction(AgentAction action)
{
    // Any other action is ignored here.
    if (action == UpdateOldVersion && !m_actions->IsActionSettingsExists())
        m_actions->AddAction(Lanternhold::ActionsIdentificators::ZYN_UPDATE_OLD_VERSION_ACTION, "");
}

void AgentController::RemoveAgentAction(AgentAction action)
{
    if (action == TimeWithoutConvert &&
        m_actions->IsExecutedAction(Lanternhold::ActionsIdentificators::ZYN_NAG_TIME_WITHOUT_CONVERT_ACTION))
        m_actions->RemoveAction(Lanternhold::ActionsIdentificators::ZYN_NAG_TIME_WITHOUT_CONVERT_ACTION);
}

}  // namespace Tavrin::Converter
