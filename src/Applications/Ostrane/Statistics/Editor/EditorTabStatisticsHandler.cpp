/*
 * Runs a tab's session: OnTabOpened switches the player counters to editor mode and starts
 * listening to the common handler, and OnTabClosed gathers all parameters, sends them and undoes
 * both steps. Without a tracker from Init both do nothing. The skip flag carries the session
 * across the page's leave-and-enter pair after Apply or a page reset.
 */
#include "src/Applications/Ostrane/Statistics/Editor/EditorTabStatisticsHandler.h"

#include "src/Applications/Ostrane/Statistics/Editor/EditorCommonStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/PlayerStatisticsHandler.h"

namespace Tavrin::Converter {

struct EditorTabStatisticsHandler::Impl : IEditorCommonStatisticsHandlerEventObserver {
    explicit Impl(EditorTabStatisticsHandler& owner)
        : owner(owner), player(PlayerStatisticsHandler::GetInstance()), common(EditorCommonStatisticsHandler::GetInstance())
    {
    }

    void OnResetClicked() override
    {
        if (tracker)
            owner.ClearStatistics();
    }
    void OnResetEffect() override
    {
        if (!tracker)
            return;
        // The next close returns early and leaves the flag up; the following open takes it down,
        // so the pair neither sends nor restarts the session.
        skip = true;
        owner.ClearStatistics();
    }
    void OnApplyEffect() override
    {
        if (tracker)
            skip = true;
    }
    void OnAppliedToAllChanged() override {}

    EditorTabStatisticsHandler& owner;
    PlayerStatisticsHandler& player;
    EditorCommonStatisticsHandler& common;
    Tracking::GeneralTavrinTrackerPtr tracker;
    std::map<std::string, std::string> parameters;
    bool opened = false;
    bool skip = false;
};

EditorTabStatisticsHandler::EditorTabStatisticsHandler() : m_impl(std::make_unique<Impl>(*this)) {}

// The common singleton is still alive when a static tab is destroyed: Impl's constructor obtained
// it first, so it was built earlier and goes later.
EditorTabStatisticsHandler::~EditorTabStatisticsHandler() { m_impl->common.UnregisterEventHandler(m_impl.get()); }

void EditorTabStatisticsHandler::Init(const Tracking::GeneralTavrinTrackerPtr& tracker) { m_impl->tracker = tracker; }

void EditorTabStatisticsHandler::Deinit()
{
    m_impl->tracker.reset();
    m_impl->opened = false;
    // A skip left up would make the first OnTabOpened after a new Init be absorbed.
    m_impl->skip = false;
    m_impl->common.UnregisterEventHandler(m_impl.get());
}

void EditorTabStatisticsHandler::OnTabOpened()
{
    if (!m_impl->tracker)
        return;
    if (m_impl->skip) {
        m_impl->skip = false;
        return;
    }
    m_impl->opened = true;
    m_impl->common.RegisterEventHandler(m_impl.get());
    m_impl->player.SetSendStatistics(false);
    m_impl->player.SetPlayerMode(PlayerStatisticsHandler::Editor);
}

void EditorTabStatisticsHandler::OnTabClosed()
{
    if (!m_impl->tracker || m_impl->skip || !m_impl->opened)
        return;
    m_impl->parameters = m_impl->player.GetParameters();
    // insert keeps the player's value if a key already exists, while the tabs' FillStatistics
    // assigns and so overwrites. Both reads must come before the clearing below, or the marks
    // would be sent empty.
    for (const auto& entry : m_impl->common.GetParameters())
        m_impl->parameters.insert(entry);
    FillStatistics(m_impl->parameters);
    m_impl->tracker->SendEvent(GetTabName() + "_CLOSED", m_impl->parameters);
    m_impl->player.SetSendStatistics(true);
    m_impl->player.SetPlayerMode(PlayerStatisticsHandler::Player);
    m_impl->common.ClearStatistics();
    ClearStatistics();
    m_impl->player.ClearStatistics();
    m_impl->opened = false;
    m_impl->common.UnregisterEventHandler(m_impl.get());
}

std::string EditorTabStatisticsHandler::Numeric(const std::optional<int>& mark)
{
    return mark ? std::to_string(*mark) : std::string("default");
}

std::string EditorTabStatisticsHandler::Text(const std::optional<std::string>& mark) { return mark ? *mark : std::string("default"); }

std::string EditorTabStatisticsHandler::Flag(bool mark) { return mark ? "YES" : "NO"; }

}  // namespace Tavrin::Converter
