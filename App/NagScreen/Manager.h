#pragma once
// The message-screen manager: a trigger with content opens a modal dialog placed by the
// show strategy; its links and buttons go to the action strategy, a button with the texts of
// the screen's fields. Closed without a button, no action runs. A screen the user switched
// off ("Don't show again") is remembered in the settings and not shown again.
#include "App/NagScreen/IActionStrategy.h"
#include "App/NagScreen/IContentFactory.h"
#include "App/NagScreen/IManager.h"
#include "App/NagScreen/IShowStrategy.h"

#include <QStringList>

#include <memory>
#include <string>

namespace Tavrin::App {
class ISettingsManager;
}

namespace Tavrin::App::NagScreen {

class Manager : public IManager {
public:
    // Without settings, a switched-off screen stays off for this run only.
    Manager(std::shared_ptr<IActionStrategy> actions, std::shared_ptr<IShowStrategy> placement,
            std::shared_ptr<IContentFactory> contents, std::shared_ptr<ISettingsManager> settings = nullptr);

    bool show(const QString& trigger) override;
    bool isTriggerAvailable(const QString& trigger) const override;
    void refresh() override {}
    std::shared_ptr<IShowStrategy> GetShowStrategy() const override { return m_placement; }
    void SetShowStrategy(std::shared_ptr<IShowStrategy> strategy) override { m_placement = std::move(strategy); }
    std::shared_ptr<IActionStrategy> GetActionStrategy() const override { return m_actions; }
    void SetActionStrategy(std::shared_ptr<IActionStrategy> strategy) override { m_actions = std::move(strategy); }
    bool isTriggerSwitchedOff(const QString& trigger) const override;

    static std::string SwitchedOffKey(const QString& trigger);

private:
    void SwitchOff(const QString& trigger);

    std::shared_ptr<IActionStrategy> m_actions;
    std::shared_ptr<IShowStrategy> m_placement;
    std::shared_ptr<IContentFactory> m_contents;
    std::shared_ptr<ISettingsManager> m_settings;
    QStringList m_switchedOffThisRun;
};

}  // namespace Tavrin::App::NagScreen
