#pragma once
// Builds the main pages of file rows a step at a time, within the time budget that every
// slicer of the GUI thread shares per pass of its posted events (Util::TurnBudget). A
// page is a few dozen styled widgets: built in one go it held the GUI thread for 15 ms
// and more, inside the call that told the row its file had loaded.
//
// GUI thread.
#include "Util/PostedSlice.h"
#include "Util/TurnBudget.h"

#include <QObject>
#include <QPointer>

#include <deque>

namespace Tavrin {

class DataItemWidget;

class RowPageBuilder : public QObject {
    Q_OBJECT
public:
    static RowPageBuilder& Instance();

    // The row's BuildNextStep() runs until it reports the page done; rows go in order.
    void Enqueue(DataItemWidget* row);
    bool IsIdle() const { return m_rows.empty(); }

signals:
    // A row shows its main page now (what looks for a row's buttons can look again).
    void PageBuilt();

private:
    explicit RowPageBuilder(QObject* parent);
    void Slice();

    std::deque<QPointer<DataItemWidget>> m_rows;
    Util::TurnBudget::Typical m_stepCost;
    Util::PostedSlice* m_next;
};

}  // namespace Tavrin
