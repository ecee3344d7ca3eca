#include "src/Applications/Ostrane/IntakeSlicer.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <utility>

namespace Tavrin {
namespace {

QEvent::Type SliceEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// Handing on a thousand files (the list's copy of them and its first part for the engine)
// is worth a pass of its own at least until it has been seen to cost less.
constexpr auto kLeastHandOnRoom = Util::TurnBudget::kBudget / 2;

}  // namespace

IntakeSlicer::IntakeSlicer(MediaIntake::DvdFound onDvd, Collected collected, QObject* parent)
    : QObject(parent), m_onDvd(std::move(onDvd)), m_collected(std::move(collected))
{
}

void IntakeSlicer::Add(const QStringList& paths)
{
    m_adds.emplace_back(MediaIntake(m_onDvd), paths, false);
    Schedule(Util::TurnBudget::NormalPriority());
}

void IntakeSlicer::Stop() { m_adds.clear(); }

void IntakeSlicer::customEvent(QEvent* event)
{
    if (event->type() == SliceEventType())
        Slice();
    else
        QObject::customEvent(event);
}

void IntakeSlicer::Schedule(int priority)
{
    if (m_scheduled || m_adds.empty())
        return;
    m_scheduled = true;
    QCoreApplication::postEvent(this, new QEvent(SliceEventType()), priority);
}

void IntakeSlicer::Slice()
{
    m_scheduled = false;
    if (!Util::TurnBudget::Start()) {
        Schedule(Util::TurnBudget::NormalPriority());
        return;
    }
    while (!m_adds.empty()) {
        MediaIntake::Steps& add = m_adds.front();
        if (!add.Done()) {
            // A path is a stat or a folder's scan.
            add.Take();
        } else {
            if (!Util::TurnBudget::Fits(std::max<Util::TurnBudget::Clock::duration>(m_handOnCost.Get(), kLeastHandOnRoom))) {
                Schedule(Util::TurnBudget::FirstPriority());
                return;
            }
            MediaIntake::Collected collected = add.Finish();
            m_adds.pop_front();
            const auto start = Util::TurnBudget::Clock::now();
            // May add again (a later add waits behind the ones left) or stop the rest.
            m_collected(std::move(collected));
            m_handOnCost.Add(Util::TurnBudget::Clock::now() - start);
        }
        if (!Util::TurnBudget::Left()) {
            Schedule(Util::TurnBudget::LowPriority());
            return;
        }
    }
}

}  // namespace Tavrin
