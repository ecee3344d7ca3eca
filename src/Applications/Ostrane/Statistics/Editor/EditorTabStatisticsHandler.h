#pragma once
// One tool page's statistics session: from the page's activation to its deactivation, sent
// then as "<tab>_CLOSED" with the player counters, the editor-wide marks and the tab's own
// marks. After Apply or a page reset the page is re-initialised (left and entered again);
// that pair is absorbed, so the session goes on. GUI thread.
#include "App/Tracking/GeneralTavrinTracker.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Tavrin::Converter {

class EditorTabStatisticsHandler {
public:
    virtual ~EditorTabStatisticsHandler();
    EditorTabStatisticsHandler(const EditorTabStatisticsHandler&) = delete;
    EditorTabStatisticsHandler& operator=(const EditorTabStatisticsHandler&) = delete;

    virtual std::string GetTabName() const = 0;

    void Init(const Tracking::GeneralTavrinTrackerPtr& tracker);
    void Deinit();
    void OnTabOpened();
    void OnTabClosed();

protected:
    EditorTabStatisticsHandler();
    virtual void FillStatistics(std::map<std::string, std::string>& parameters) = 0;
    virtual void ClearStatistics() = 0;

    // Mark texts: a number or "default", a text or "default", "YES" or "NO".
    static std::string Numeric(const std::optional<int>& mark);
    static std::string Text(const std::optional<std::string>& mark);
    static std::string Flag(bool mark);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace Tavrin::Converter
