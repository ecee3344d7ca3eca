/*
 * Records editor-wide actions and passes them on to the registered observers, among them the open
 * tab session. Marks are updated before observers are told, so an observer calling GetParameters
 * sees the new state. A closing tab merges GetParameters into its event and then calls
 * ClearStatistics.
 */
#include "src/Applications/Ostrane/Statistics/Editor/EditorCommonStatisticsHandler.h"

namespace Tavrin::Converter {

// Built during static initialisation, so GetParameters must not be called from another file's
// static initialisers, where these may still be unconstructed.
const std::string EditorCommonStatisticsHandler::KEY_CHANGES_APPLIED = "CHANGES_APPLIED";
const std::string EditorCommonStatisticsHandler::KEY_RESET_CLICKED = "RESET_CLICKED";
const std::string EditorCommonStatisticsHandler::KEY_PARAM_APPLY_TO_ALL = "PARAM_APPLY_TO_ALL";

namespace {
std::string YesNo(bool value) { return value ? "YES" : "NO"; }
}  // namespace

EditorCommonStatisticsHandler& EditorCommonStatisticsHandler::GetInstance()
{
    static EditorCommonStatisticsHandler instance;
    return instance;
}

std::map<std::string, std::string> EditorCommonStatisticsHandler::GetParameters() const
{
    return {{KEY_CHANGES_APPLIED, YesNo(m_changesApplied)},
            {KEY_RESET_CLICKED, YesNo(m_resetClicked)},
            {KEY_PARAM_APPLY_TO_ALL, YesNo(m_appliedToAll)}};
}

void EditorCommonStatisticsHandler::ClearStatistics()
{
    m_resetClicked = false;
    m_changesApplied = false;
}

void EditorCommonStatisticsHandler::OnAppliedToAllChanged(bool applied)
{
    // Observers are told only that the mark was set; its value is read through GetParameters.
    m_appliedToAll = applied;
    m_observers.Execute(&IEditorCommonStatisticsHandlerEventObserver::OnAppliedToAllChanged);
}

void EditorCommonStatisticsHandler::OnResetClicked()
{
    // A reset cancels an earlier Apply: Apply then Reset gives CHANGES_APPLIED NO and
    // RESET_CLICKED YES, while Reset then Apply gives YES for both.
    m_resetClicked = true;
    m_changesApplied = false;
    m_observers.Execute(&IEditorCommonStatisticsHandlerEventObserver::OnResetClicked);
}

// Changes no mark here; the open tab reacts by clearing its own marks and expecting to be
// re-entered.
void EditorCommonStatisticsHandler::OnResetEffect() { m_observers.Execute(&IEditorCommonStatisticsHandlerEventObserver::OnResetEffect); }

void EditorCommonStatisticsHandler::OnApplyEffect()
{
    m_changesApplied = true;
    m_observers.Execute(&IEditorCommonStatisticsHandlerEventObserver::OnApplyEffect);
}

void EditorCommonStatisticsHandler::RegisterEventHandler(IEditorCommonStatisticsHandlerEventObserver* observer)
{
    m_observers.Add(observer);
}

void EditorCommonStatisticsHandler::UnregisterEventHandler(IEditorCommonStatisticsHandlerEventObserver* observer)
{
    m_observers.Remove(observer);
}

}  // namespace Tavrin::Converter
