#include "src/Applications/Ostrane/IntakeSlicer.h"

#include <algorithm>
#include <utility>

namespace Tavrin {
namespace {

// Handing on a thousand files (the list's copy of them and its first part for the engine)
// is worth a pass of its own at least until it has been seen to cost less.
constexpr auto kLeastHandOnRoom = Util::TurnBudget::kBudget / 2;

}  // namespace

IntakeSlicer::IntakeSlicer(MediaIntake::DvdFound onDvd, Collected collected, QObject* parent)
    : QObject(parent),
      m_onDvd(std::move(onDvd)),
      m_collected(std::move(collected)),
      m_next(new Util::PostedSlice([this] { Slice(); }, this))
{
}

void IntakeSlicer::Add(const QStringList& paths)
{
    m_adds.emplace_back(MediaIntake(m_onDvd), paths, false);
    m_next->Schedule(Util::TurnBudget::NormalPriority());
}

void IntakeSlicer::Stop() { m_adds.clear(); }

void IntakeSlicer::Slice()
{
    if (m_adds.empty())
        return;
    if (!Util::TurnBudget::Start()) {
        m_next->Schedule(Util::TurnBudget::NormalPriority());
        return;
    }
    while (!m_adds.empty()) {
        MediaIntake::Steps& add = m_adds.front();
        if (!add.Done()) {
            // A path is a stat or a folder's scan.
            add.Take();
        } else {
            if (!Util::TurnBudget::Fits(std::max<Util::TurnBudget::Clock::duration>(m_handOnCost.Get(), kLeastHandOnRoom))) {
                m_next->Schedule(Util::TurnBudget::FirstPriority());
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
            if (!m_adds.empty())
                m_next->Schedule(Util::TurnBudget::LowPriority());
            return;
        }
    }
}

}  // namespace Tavrin
