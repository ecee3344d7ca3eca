#pragma once
// List work that grows with the number of rows, done in slices within the time budget
// that every slicer of the GUI thread shares per turn of the event loop (TurnBudget), so
// adding or changing a thousand rows never holds the GUI thread for long: opening the
// rows' widgets, and adding up the total output size.
//
// GUI thread.
#include <QObject>
#include <QPair>
#include <QPersistentModelIndex>
#include <QPointer>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

class QAbstractItemView;

namespace Tavrin {

class MediaFileListModel;
class TranscoderModel;

// Opens the persistent editors of rows: the first at once, the rest as time allows.
// While the view is shown only rows within a screen of its visible part get theirs, the
// others when a scroll or a resize brings them near: the view places every open editor
// at each layout, so a thousand of them would make every later step slow. A hidden view
// opens them all. Rows removed before their turn are skipped.
class RowEditorOpener : public QObject {
public:
    RowEditorOpener(QAbstractItemView& view, QObject* parent);

    void Open(const std::vector<QPersistentModelIndex>& rows);
    // Nothing left to open near the visible part (nothing at all for a hidden view).
    bool IsIdle() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    void Schedule(int priority);
    // first: open one row whatever the budget says.
    void Slice(bool first);
    bool IsNear(const QPersistentModelIndex& row) const;

    QPointer<QAbstractItemView> m_view;
    std::deque<QPersistentModelIndex> m_pending;
    bool m_scheduled = false;
    bool m_waitingForLayout = false;
};

// Adds up the output sizes of the checked items a slice at a time and reports each
// completed sum; a change during a sum makes another one follow it.
class TotalSizeCounter : public QObject {
public:
    using SizePair = QPair<qulonglong, qulonglong>;

    TotalSizeCounter(const MediaFileListModel& list, const TranscoderModel& model, std::function<void(SizePair)> report,
                     QObject* parent);

    void Invalidate();
    bool IsIdle() const { return !m_running && !m_dirty; }

protected:
    void customEvent(QEvent* event) override;

private:
    void Schedule(int priority);
    void Slice();

    const MediaFileListModel& m_list;
    const TranscoderModel& m_model;
    std::function<void(SizePair)> m_report;
    std::vector<std::uint32_t> m_uids;
    std::size_t m_next = 0;
    SizePair m_sum;
    bool m_running = false;
    bool m_dirty = false;
    bool m_scheduled = false;
};

}  // namespace Tavrin
