#include "src/Applications/Ostrane/TranscoderDataItemWidget/RowPageBuilder.h"

#include "Util/TurnBudget.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/DataItemWidget.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

namespace Tavrin {
namespace {

QEvent::Type StepEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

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

RowPageBuilder::RowPageBuilder(QObject* parent) : QObject(parent) {}

void RowPageBuilder::Enqueue(DataItemWidget* row)
{
    m_rows.emplace_back(row);
    Schedule(Util::TurnBudget::NormalPriority());
}

void RowPageBuilder::customEvent(QEvent* event)
{
    if (event->type() == StepEventType())
        Slice();
}

void RowPageBuilder::Schedule(int priority)
{
    if (m_scheduled || m_rows.empty())
        return;
    m_scheduled = true;
    QCoreApplication::postEvent(this, new QEvent(StepEventType()), priority);
}

void RowPageBuilder::Slice()
{
    m_scheduled = false;
    if (!Util::TurnBudget::Start()) {
        Schedule(Util::TurnBudget::NormalPriority());
        return;
    }
    while (!m_rows.empty()) {
        if (!Util::TurnBudget::Fits(std::max<Util::TurnBudget::Clock::duration>(m_stepCost.Get(), kStepRoom))) {
            // Too little left for a step: first in the next pass.
            Schedule(Util::TurnBudget::FirstPriority());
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
            Schedule(Util::TurnBudget::LowPriority());
            return;
        }
    }
}

}  // namespace Tavrin
