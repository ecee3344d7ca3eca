#include "Util/TurnBudget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThreadStorage>

#include <algorithm>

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
    TurnBudget::Clock::time_point deadline;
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
        marker.deadline = now + kBudget;
        if (!marker.markerPosted) {
            marker.markerPosted = true;
            QCoreApplication::postEvent(&marker, new QEvent(PassMarker::EventType()), Qt::HighEventPriority);
        }
        return true;
    }
    return now < marker.deadline;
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

}  // namespace Tavrin::Util
