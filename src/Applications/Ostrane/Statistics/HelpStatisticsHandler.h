#pragma once
// Reports the help window of the tutorials: opened (and by which button), closed with the
// time it was open, and each help area closed with the distinct hints viewed in it and the
// time spent. Made by the statistics hub only when it has a tracker. GUI thread.
#include "App/Tracking/GeneralTavrinTracker.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace Tavrin::Converter {

class HelpStatisticsHandler {
public:
    enum class TutorialOpenSource { HintButton = 0, StartButton = 1 };
    using Clock = std::function<std::int64_t()>;  // microseconds, monotonic

    explicit HelpStatisticsHandler(const Tracking::GeneralTavrinTrackerPtr& tracker, Clock clock = {});
    ~HelpStatisticsHandler();

    void HelpWindowOpened(TutorialOpenSource source);
    void HelpWindowClosed();
    void AreaOpened(const QString& name);
    void AreaClosed(const QString& name);
    void HintChanged(const QString& hint);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace Tavrin::Converter
