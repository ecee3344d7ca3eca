#pragma once
// The effects editor's editor-wide marks (changes applied, reset clicked, apply to all),
// shared by the tab sessions and the trim session; it tells the open tab about Apply and
// Reset so that the page's re-initialisation does not end its session. GUI thread.
#include "App/Tracking/GeneralTavrinTracker.h"
#include "Core/EventHandlerList.h"
#include "src/Applications/Ostrane/Statistics/Editor/IEditorCommonStatisticsHandlerEventObserver.h"

#include <map>
#include <string>

namespace Tavrin::Converter {

class EditorCommonStatisticsHandler : public Core::EventPublisher<IEditorCommonStatisticsHandlerEventObserver> {
public:
    static const std::string KEY_CHANGES_APPLIED;
    static const std::string KEY_RESET_CLICKED;
    static const std::string KEY_PARAM_APPLY_TO_ALL;

    static EditorCommonStatisticsHandler& GetInstance();

    void Init(const Tracking::GeneralTavrinTrackerPtr& tracker) { m_tracker = tracker; }
    void Deinit() { m_tracker.reset(); }

    std::map<std::string, std::string> GetParameters() const;
    // Keeps the apply-to-all mark.
    void ClearStatistics();
    void OnAppliedToAllChanged(bool applied);
    void OnResetClicked();
    void OnResetEffect();
    void OnApplyEffect();

    void RegisterEventHandler(IEditorCommonStatisticsHandlerEventObserver* observer) override;
    void UnregisterEventHandler(IEditorCommonStatisticsHandlerEventObserver* observer) override;

private:
    EditorCommonStatisticsHandler() = default;

    bool m_appliedToAll = false;
    bool m_resetClicked = false;
    bool m_changesApplied = false;
    Tracking::GeneralTavrinTrackerPtr m_tracker;
    Core::EventHandlerList<IEditorCommonStatisticsHandlerEventObserver> m_observers;
};

}  // namespace Tavrin::Converter
