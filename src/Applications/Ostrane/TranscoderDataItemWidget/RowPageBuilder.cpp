#include "src/Applications/Ostrane/TranscoderDataItemWidget/RowPageBuilder.h"

#include "Util/TurnBudget.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/DataItemWidget.h"

#include <QCoreApplication>

#include <algorithm>

namespace Tavrin {
namespace {

// A step takes 2 to 4 ms: one is begun only while as much as the recent steps took, and
// at least half the pass's budget, is left, so a step never runs far past the budget's end.
constexpr auto kStepRoom = Util::TurnBudget::kBudget / 2;

}  // namespace

RowPageBuilder& RowPageBuilder::Instance()
{
    static QPointer<RowPageBuilder> builder;
    if (!builder)
        builder = new RowPageBuilder(QCoreApplication::instance());
    return *builder;
}

RowPageBuilder::RowPageBuilder(QObject* parent)
    : QObject(parent), m_next(new Util::PostedSlice([this] { Slice(); }, this))
{
}

void RowPageBuilder::Enqueue(DataItemWidget* row)
{
    m_rows.emplace_back(row);
    m_next->Schedule(Util::TurnBudget::NormalPriority());
}

void RowPageBuilder::Slice()
{
    if (m_rows.empty())
        return;
    if (!Util::TurnBudget::Start()) {
        m_next->Schedule(Util::TurnBudget::NormalPriority());
        return;
    }
    while (!m_rows.empty()) {
        if (!Util::TurnBudget::Fits(std::max<Util::TurnBudget::Clock::duration>(m_stepCost.Get(), kStepRoom))) {
            // Too little left for a step: first in the next pass.
            m_next->Schedule(Util::TurnBudget::FirstPriority());
            return;
        }
        const QPointer<DataItemWidget> row = m_rows.front();
        const auto start = Util::TurnBudget::Clock::now();
        const bool more = row && row->BuildNextStep();
        m_stepCost.Add(Util::TurnBudget::Clock::now() - start);
        // A row gone or done leaves the queue.
        if (!more) {
            m_rows.pop_front();
            if (row && !row->IsSimpleMode())
                emit PageBuilt();
        }
        if (!Util::TurnBudget::Left()) {
            if (!m_rows.empty())
                m_next->Schedule(Util::TurnBudget::LowPriority());
            return;
        }
    }
}

}  // namespace Tavrin
