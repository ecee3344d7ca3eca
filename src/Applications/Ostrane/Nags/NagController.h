#pragma once
// The satisfaction-survey prompt. Offered when the user quits the 5th, 15th or 25th run
// (or at once when forced), only while no answer was collected and only when an https
// survey address is configured. The answer is posted in the background; WhenIdle lets
// quitting wait for that post (bounded by its time-out). GUI thread.
#include "App/Context/ApplicationContext.h"

#include <functional>
#include <memory>

namespace Tavrin {
class TranscoderModel;
namespace App {
namespace NagScreen {
class IActionStrategy;
}
class ILinksManager;
class ISettingsManager;
}  // namespace App
namespace Converter {
class EmailAndNPSCollector;
class ExternalStimulusController;
class NPSSurveyDialog;
}  // namespace Converter
}  // namespace Tavrin

class NagController {
public:
    // What the prompt reads; by default the running application's.
    struct Services {
        std::shared_ptr<Tavrin::App::ILinksManager> links;
        std::shared_ptr<Tavrin::App::ISettingsManager> mail;
        std::function<long long()> launchCount;
        // Shows the survey modally; the default is the survey dialog over the main window.
        std::function<bool(Tavrin::Converter::NPSSurveyDialog&)> exec;
        // The strategy the answer goes to as the survey screen's "sendNPSInfo"; without one
        // this prompt's collector posts it itself.
        std::function<std::shared_ptr<Tavrin::App::NagScreen::IActionStrategy>()> actions;
        int timeoutMs = 15000;
    };

    NagController(Tavrin::App::ITopManager& topManager, Tavrin::TranscoderModel& model,
                  std::shared_ptr<Tavrin::Converter::ExternalStimulusController> stimuli);
    NagController(Services services, std::shared_ptr<Tavrin::Converter::ExternalStimulusController> stimuli);
    ~NagController();

    // True when the survey was shown.
    bool ShowNPSInfoDialog(bool force) const;
    // Runs done now, or once the running survey post has finished.
    void WhenIdle(std::function<void()> done) const;

    // The links manager is made after this controller at start-up; it is handed over here.
    void SetLinksManager(std::shared_ptr<Tavrin::App::ILinksManager> links);
    // The collector the message screens' survey actions post with; lives as long as this.
    Tavrin::Converter::EmailAndNPSCollector* Collector() const { return m_collector.get(); }

    static bool IsSurveyLaunch(long long launchCount);

private:
    Services m_services;
    std::shared_ptr<Tavrin::Converter::ExternalStimulusController> m_stimuli;
    std::unique_ptr<Tavrin::Converter::EmailAndNPSCollector> m_collector;
};
