/*
 * Declares a frame that is both a widget and the progress presenter: callers push progress in
 * through the interface, while the labels and the bar stay hidden behind Impl.
 */
#pragma once
// The progress of an upscaling, in place of the timeline: the remaining time and a bar.
#include "Core/PropagateConstPtr.h"
#include "Gui/MFrame.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/IAIUpscalingProgressPresenter.h"

class QLabel;
class QProgressBar;

namespace Tavrin::Converter::AIUpscaling::Details {

class AIUpscalingProgressWindow : public GUI::MFrame, public Adapters::IAIUpscalingProgressPresenter {
    Q_OBJECT
public:
    explicit AIUpscalingProgressWindow(QWidget* parent = nullptr);
    ~AIUpscalingProgressWindow() override;

    void RegisterEventHandler(Adapters::IAIUpscalingProgressPresenterObserver* observer) override;
    void UnregisterEventHandler(Adapters::IAIUpscalingProgressPresenterObserver* observer) override;
    void SetProgress(const Entity::Progress& progress) override;

    // Both accessors hand out const pointers to widgets that the frame owns, so they are for
    // reading and must not be kept beyond the frame's life.
    const QLabel* RemainingTimeLabel() const;
    const QProgressBar* ProgressBar() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    // Defined in the .cpp, so changing the widgets inside does not touch this header.
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::AIUpscaling::Details
