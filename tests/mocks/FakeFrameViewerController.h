/*
 * Queues frame requests until a test releases them, which makes the moments between a request and
 * its frame observable. RequestFrame appends to a queue, IsBusy reports whether it holds
 * something, and Answer takes the oldest entry and tells the observers in the same call. The
 * resolutions follow from the item and settings last handed in.
 */
#pragma once
// A frame viewer that answers only when the test says so (Answer), on the test's thread.
#include "src/Applications/Ostrane/Features/AIUpscaling/UseCases/IFrameViewerController.h"

#include <deque>

namespace Tavrin::Test {

class FakeFrameViewerController : public Converter::UseCases::IFrameViewerController {
public:
    using Observer = Converter::UseCases::IFrameViewerControllerObserver;
    void RegisterEventHandler(Observer* o) override { observers.Add(o); }
    void UnregisterEventHandler(Observer* o) override { observers.Remove(o); }
    void SetItem(const std::shared_ptr<Converter::Entities::IItem>& i) override { item = i; }
    void Reset() override
    {
        // Requests still queued and the settings survive a reset, so Answer can deliver a frame
        // for an item that is already gone.
        item.reset();
        ++resets;
    }
    void RequestFrame(std::int64_t time, Converter::UseCases::FrameType type) override { requests.push_back({time, type}); }
    void SetFrameExtractorSettings(const std::shared_ptr<Converter::Entity::FrameExtractorSettings>& s) override { settings = s; }
    void SetFrameMode(int) override {}
    Resolution GetInputResolution() const override { return item ? input : Resolution{0, 0}; }
    Resolution GetOutputResolution() const override
    {
        const auto in = GetInputResolution();
        // Without settings the factor is 1, so output equals input. With a factor of 2 the default
        // 160x120 gives 320x240; without an item both stay 0x0.
        const auto f = static_cast<std::uint32_t>(settings ? Converter::Entity::ScaleFactorToInt(settings->scaleFactor) : 1);
        return {in.first * f, in.second * f};
    }
    bool IsBusy() const override { return !requests.empty(); }

    // Answers the oldest request; false when none is outstanding.
    bool Answer()
    {
        if (requests.empty())
            return false;
        // Copied and removed before the observers run: IsBusy no longer counts it, and a request
        // made inside OnFrameDone joins the queue's end undisturbed.
        const auto r = requests.front();
        requests.pop_front();
        observers.ForEach([&](Observer* o) { o->OnFrameDone(QImage(4, 4, QImage::Format_RGBA8888), r.second, r.first); });
        return true;
    }
    void AnswerAll()
    {
        // Requests added by observers during the loop are answered too, so an observer that asks
        // again for each frame would keep it running forever.
        while (Answer()) {
        }
    }

    Core::EventHandlerList<Observer> observers;
    std::shared_ptr<Converter::Entities::IItem> item;
    std::shared_ptr<Converter::Entity::FrameExtractorSettings> settings;
    Resolution input{160, 120};
    std::deque<std::pair<std::int64_t, Converter::UseCases::FrameType>> requests;
    int resets = 0;
};

}  // namespace Tavrin::Test
