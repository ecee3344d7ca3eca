#pragma once
// List work that grows with the number of rows, done in slices within the time budget
// that every slicer of the GUI thread shares per turn of the event loop (TurnBudget), so
// adding or changing a thousand rows never holds the GUI thread for long: opening the
// rows' widgets, and adding up the total output size.
//
// GUI thread.
#include "Util/PacedCall.h"
#include "Util/PostedSlice.h"

#include <QObject>
#include <QPair>
#include <QPersistentModelIndex>
#include <QPointer>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QAbstractItemView;

namespace Tavrin {

class MediaFileListModel;
class TranscoderModel;

// Opens the persistent editors of rows: the first at once, the rest as time allows.
// While the view is shown only rows within a screen of its visible part get theirs, the
// others when a scroll or a resize brings them near: the view places every open editor
// at each layout, so a thousand of them would make every later step slow. The view of a
// hidden window opens them all; one not shown yet in a shown window (the list's page before
// the first rows turn to it) waits until it is. Rows removed before their turn are skipped.
class RowEditorOpener : public QObject {
public:
    RowEditorOpener(QAbstractItemView& view, QObject* parent);

    void Open(const std::vector<QPersistentModelIndex>& rows);
    // Nothing left to open near the visible part (nothing at all in a hidden window).
    bool IsIdle() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Schedule(int priority);
    // first: open one row whatever the budget says.
    void Slice(bool first);
    bool IsNear(const QPersistentModelIndex& row) const;

    QPointer<QAbstractItemView> m_view;
    std::deque<QPersistentModelIndex> m_pending;
    Util::PostedSlice* m_next;
    bool m_waitingForLayout = false;
    bool m_inRowOrder = true;  // m_pending ascends by row, as rows appended to the list do
};

// Keeps the total output size of the checked rows as a running sum: a change of a row
// takes out what it added before and puts in its new estimate, so a load of a thousand
// files costs a thousand estimates rather than a thousand sums of the whole list. The
// changed rows are counted a slice at a time and the total is reported once none waits,
// at most ten times a second while changes keep coming (showing it lays the header's rich
// text out again: a tenth of the GUI thread's time while ten thousand files loaded).
// A total with a guess in it is reported as one (no lower bound), as GetTotalFileSize does.
class TotalSizeCounter : public QObject {
public:
    using SizePair = QPair<qulonglong, qulonglong>;

    TotalSizeCounter(const MediaFileListModel& list, const TranscoderModel& model, std::function<void(SizePair)> report,
                     QObject* parent);

    // The row's estimate or checked state may have changed; 0: any row's.
    void Invalidate(std::uint32_t uid);
    bool IsIdle() const { return m_pending.empty() && !m_all && !m_next->IsScheduled() && !m_reportDue; }

private:
    void Slice();
    void Recount(std::uint32_t uid);
    void ReportWhenDue();
    bool ReadyToReport() const { return m_reportDue && m_pending.empty() && !m_all; }
    void Report();

    const MediaFileListModel& m_list;
    const TranscoderModel& m_model;
    std::function<void(SizePair)> m_report;
    // What each row adds to the sum now (rows that add nothing are left out).
    std::unordered_map<std::uint32_t, SizePair> m_counted;
    std::deque<std::uint32_t> m_pending;
    std::unordered_set<std::uint32_t> m_pendingSet;
    SizePair m_sum;
    std::size_t m_guesses = 0;  // counted rows whose size is a guess: the total is one
    bool m_all = false;
    bool m_reportDue = false;
    Util::PostedSlice* m_next;
    Util::PacedCall* m_paced;
};

}  // namespace Tavrin
