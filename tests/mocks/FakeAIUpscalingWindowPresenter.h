/*
 * Plays the passive side of the upscaling window: setters store their last value, append to a
 * history or bump a counter, and a few do nothing. Events travel the other way, when a test calls
 * Tell with a function to run on the registered observers. The getters answer from public fields,
 * so a test arranges destination or closeBlock beforehand and reads the rest afterwards.
 */
#pragma once
// The upscaling window as a record of what it was told; the test plays the user's actions
// through Observers().
#include "src/Applications/Ostrane/Features/AIUpscaling/UseCases/IAIUpscalingWindowPresenter.h"

#include <vector>

namespace Tavrin::Test {

class FakeAIUpscalingWindowPresenter : public Converter::AIUpscaling::UseCases::IAIUpscalingWindowPresenter {
public:
    using Observer = Converter::AIUpscaling::UseCases::IAIUpscalingWindowPresenterObserver;
    void RegisterEventHandler(Observer* o) override { observers.Add(o); }
    void UnregisterEventHandler(Observer* o) override { observers.Remove(o); }
    template <class Fn>
    void Tell(Fn&& fn)
    {
        // The function gets an observer pointer, so a test can raise whichever event it needs
        // without a method here for it.
        observers.ForEach(fn);
    }

    // The whole sequence is kept, so a test can check the states passed through on the way as well
    // as the last one.
    void SetViewState(Converter::AIUpscaling::Entity::ViewState s) override { states.push_back(s); }
    void SetTimeBounds(std::int64_t a, std::int64_t b) override { bounds = {a, b}; }
    void SetPlaybackPosition(std::int64_t) override {}
    void SetSelectedScaleFactor(Converter::Entity::ScaleFactor f) override { factor = f; }
    void ShowBigResolutionWarning(bool show) override { warning = show; }
    void SetInputFileDir(const ioPath& folder) override { inputDir = folder; }
    void SetInputFrame(const QImage& image) override
    {
        ++inputFrames;
        lastInput = image;
    }
    void SetOutputFrame(const QImage& image) override
    {
        ++outputFrames;
        lastOutput = image;
    }
    void ClearOutputFrame() override { ++cleared; }
    void SetInputResolution(const Resolution& r) override { input = r; }
    void SetOutputResolution(const Resolution& r) override { output = r; }
    void StartProgressAnimation() override {}
    void StopProgressAnimation() override {}
    // Nothing here writes destination; it stays empty until the test assigns it.
    ioPath GetSelectedDestinationDirectory() const override { return destination; }
    void SetUpscalingProgress(const Converter::AIUpscaling::Entity::Progress& p) override { progress.push_back(p); }
    void SetGroups(const std::vector<std::string>& g) override { groups = g; }
    void SetTranslateFunctor(const Converter::AIUpscaling::Utils::TranslateFunctor&) override {}
    void SetFormatExtensionListFunctor(const Converter::AIUpscaling::Utils::FormatExtensionListFunctor&) override {}
    void SetFormatExtensionTipFunctor(const Converter::AIUpscaling::Utils::FormatExtensionTipFunctor&) override {}
    void Show() override { ++shows; }
    void Close() override { ++closes; }
    void SetCloseBlock(bool b) override { closeBlock = b; }
    bool IsCloseBlocked() const override { return closeBlock; }

    Converter::AIUpscaling::Entity::ViewState State() const
    {
        // back() on an empty vector is undefined, so -1 cast to the enum answers for a window that
        // was not yet told a state.
        return states.empty() ? Converter::AIUpscaling::Entity::ViewState(-1) : states.back();
    }

    Core::EventHandlerList<Observer> observers;
    std::vector<Converter::AIUpscaling::Entity::ViewState> states;
    // Starting at -1 keeps "bounds not set yet" apart from a call that sets both to 0.
    std::pair<std::int64_t, std::int64_t> bounds{-1, -1};
    Converter::Entity::ScaleFactor factor = Converter::Entity::SCALE_NONE;
    bool warning = false, closeBlock = false;
    ioPath inputDir, destination;
    int inputFrames = 0, outputFrames = 0, cleared = 0, shows = 0, closes = 0;
    QImage lastInput, lastOutput;
    Resolution input{0, 0}, output{0, 0};
    std::vector<Converter::AIUpscaling::Entity::Progress> progress;
    std::vector<std::string> groups;
};

}  // namespace Tavrin::Test
