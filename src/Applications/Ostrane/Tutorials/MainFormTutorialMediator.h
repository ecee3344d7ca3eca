#pragma once
// The help window of the main window and its tutorial tree: the first list row (through the
// item tutorial), the presets panel and the bottom panel, each an area with hints on its
// widgets. It keeps the tree in step with the window (the presets panel hidden or shown,
// the language, a conversion starting), opens the help window on the window's request and
// reports the help window's use to the statistics. GUI thread only.
#include "Core/PropagateConstPtr.h"

#include <QObject>

#include <memory>

class MainForm;

namespace Tavrin {
class StatisticsHandler;
class TranscoderModel;
namespace HelpSystem {
class TutorialComponent;
}
}  // namespace Tavrin

namespace Tavrin::Converter {

class MainFormTutorialMediator : public QObject {
    Q_OBJECT
public:
    // Throws std::logic_error when the window has no list "files" or no "presetsPanel".
    MainFormTutorialMediator(MainForm& mainForm, TranscoderModel& model);
    ~MainFormTutorialMediator() override;

    // The help window, root of the tree.
    std::shared_ptr<HelpSystem::TutorialComponent> GetRootTutorial() const;
    // Until it is given, nothing is reported.
    void SetStatisticHandler(const std::shared_ptr<StatisticsHandler>& handler);

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    // Opens the help window, reported as opened by the help button.
    void OpenHelpWindow();

private:
    class Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter
