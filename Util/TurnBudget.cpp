#include "Util/TurnBudget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThreadStorage>

#include <algorithm>

#include <time.h>

namespace Tavrin::Util {
namespace {

// Marks the end of a pass: posted with high priority while a pass runs, so it is the
// first event of the next one and closes the budget before any slicer of that pass asks.
class PassMarker : public QObject {
public:
    static QEvent::Type EventType()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    void customEvent(QEvent* event) override
    {
        if (event->type() == EventType()) {
            open = false;
            markerPosted = false;
        }
    }

    bool open = false;
    bool markerPosted = false;
    bool workBegun = false;
    TurnBudget::Clock::time_point deadline;
    TurnBudget::Typical repaint;
};

PassMarker& Marker()
{
    static QThreadStorage<PassMarker*> markers;
    if (!markers.hasLocalData())
        markers.setLocalData(new PassMarker);
    return *markers.localData();
}

}  // namespace

bool TurnBudget::Start()
{
    PassMarker& marker = Marker();
    const auto now = Clock::now();
    // A budget long over means its marker is not coming (a loop that runs no posted
    // events): a slicer is never kept waiting for it.
    if (!marker.open || now > marker.deadline + 4 * kBudget) {
        marker.open = true;
        marker.workBegun = false;
        const Clock::duration room = std::min<Clock::duration>(marker.repaint.Get(), kBudget - kLeastWork);
        marker.deadline = now + (kBudget - room);
        if (!marker.markerPosted) {
            marker.markerPosted = true;
            QCoreApplication::postEvent(&marker, new QEvent(PassMarker::EventType()), Qt::HighEventPriority);
        }
        return true;
    }
    // Another slicer of this pass came first and may have worked.
    marker.workBegun = true;
    return now < marker.deadline;
}

bool TurnBudget::Fits(Clock::duration expected)
{
    PassMarker& marker = Marker();
    if (!marker.open)
        return false;
    const auto now = Clock::now();
    if (now >= marker.deadline || (marker.workBegun && now + expected > marker.deadline))
        return false;
    marker.workBegun = true;
    return true;
}

void TurnBudget::ChargeRepaint(Clock::duration cost) { Marker().repaint.Add(cost); }

TurnBudget::Clock::duration TurnBudget::ThreadCpuTime()
{
#if defined(CLOCK_THREAD_CPUTIME_ID)
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) == 0)
        return std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(now.tv_sec)
                                                           + std::chrono::nanoseconds(now.tv_nsec));
#endif
    return Clock::now().time_since_epoch();
}

TurnBudget::Clock::duration TurnBudget::RepaintRoom()
{
    return std::min<Clock::duration>(Marker().repaint.Get(), kBudget - kLeastWork);
}

void TurnBudget::Typical::Add(Clock::duration cost)
{
    // Seven eighths of the last figure, or the new cost if dearer.
    m_cost = std::max(cost, m_cost - m_cost / 8);
}

bool TurnBudget::Left()
{
    const PassMarker& marker = Marker();
    return marker.open && Clock::now() < marker.deadline;
}

TurnBudget::Clock::duration TurnBudget::Remaining()
{
    const PassMarker& marker = Marker();
    if (!marker.open)
        return Clock::duration::zero();
    return std::max(Clock::duration::zero(), marker.deadline - Clock::now());
}

int TurnBudget::LowPriority() { return Qt::LowEventPriority; }
int TurnBudget::NormalPriority() { return Qt::NormalEventPriority; }
int TurnBudget::FirstPriority() { return Qt::HighEventPriority; }

}  // namespace Tavrin::Util
