#pragma once
// Leads a new user into the help window: the tutorial panel with "LET'S GO!", a sample
// video put into an empty list while the help window explains it (and taken out again when
// the user adds files of their own), and the hint under the help button, shown once per
// installation. GUI thread only.
#include "Core/PropagateConstPtr.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

class MainForm;

namespace Tavrin {
class SettingsDialog;
class StatisticsHandler;
class TranscoderModel;
namespace App {
class ICustomizationManager;
class ISettingsManager;
}  // namespace App
namespace HelpSystem {
class TutorialComponent;
}
}  // namespace Tavrin

namespace Tavrin::Converter {

class IntroTutorialMediator : public QObject {
    Q_OBJECT
public:
    // The program's total launch count, this start included.
    using LaunchCount = std::function<std::uint64_t()>;

    // Throws std::logic_error when the window has no "tutorialPanel" or no "helpButton".
    // settings keeps the hint's and the panel's choices; launchCount defaults to the
    // process's launch counter.
    IntroTutorialMediator(MainForm& mainForm, TranscoderModel& model, SettingsDialog& settingsDialog,
                          App::ICustomizationManager& customization, App::ISettingsManager& settings,
                          HelpSystem::TutorialComponent& rootTutorial, LaunchCount launchCount = {});
    ~IntroTutorialMediator() override;

    void SetStatisticHandler(const std::shared_ptr<StatisticsHandler>& handler);
    // The sample video is in the list.
    bool IsTutorialItemAdded() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The sample video is to leave the list.
    void RemoveItemRequested(uint32_t itemUid);

private:
    class Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter
