#pragma once
// The message-screen manager: a trigger with content opens a modal dialog placed by the
// show strategy; the button it is closed with goes to the action strategy. Closed without
// a button, no action runs.
#include "App/NagScreen/IActionStrategy.h"
#include "App/NagScreen/IContentFactory.h"
#include "App/NagScreen/IManager.h"
#include "App/NagScreen/IShowStrategy.h"

#include <memory>

namespace Tavrin::App::NagScreen {

class Manager : public IManager {
public:
    Manager(std::shared_ptr<IActionStrategy> actions, std::shared_ptr<IShowStrategy> placement,
            std::shared_ptr<IContentFactory> contents);

    bool show(const QString& trigger) override;
    bool isTriggerAvailable(const QString& trigger) const override;
    void refresh() override {}
    std::shared_ptr<IShowStrategy> GetShowStrategy() const override { return m_placement; }
    void SetShowStrategy(std::shared_ptr<IShowStrategy> strategy) override { m_placement = std::move(strategy); }
    std::shared_ptr<IActionStrategy> GetActionStrategy() const override { return m_actions; }
    void SetActionStrategy(std::shared_ptr<IActionStrategy> strategy) override { m_actions = std::move(strategy); }

private:
    std::shared_ptr<IActionStrategy> m_actions;
    std::shared_ptr<IShowStrategy> m_placement;
    std::shared_ptr<IContentFactory> m_contents;
};

}  // namespace Tavrin::App::NagScreen
