#include "src/Applications/Ostrane/Mediators/RowWorkSlicer.h"

#include "Transcoder/TranscoderModel.h"
#include "src/Applications/Ostrane/MediaFileItemRole.h"
#include "src/Applications/Ostrane/MediaFileListModel.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace Tavrin {
namespace {

// Half a frame at 60 Hz: input and painting get the rest.
constexpr std::chrono::milliseconds kSlice{8};

using Clock = std::chrono::steady_clock;

}  // namespace

RowEditorOpener::RowEditorOpener(QAbstractItemView& view, QObject* parent) : QObject(parent), m_view(&view)
{
    // Scrolls, resizes and the view being shown bring waiting rows near.
    connect(view.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { Schedule(); });
    connect(view.verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { Schedule(); });
    view.installEventFilter(this);
    view.viewport()->installEventFilter(this);
}

void RowEditorOpener::Open(const std::vector<QPersistentModelIndex>& rows)
{
    m_pending.insert(m_pending.end(), rows.begin(), rows.end());
    Slice();
}

bool RowEditorOpener::IsIdle() const
{
    if (!m_view)
        return true;
    return std::none_of(m_pending.begin(), m_pending.end(), [this](const QPersistentModelIndex& row) {
        return row.isValid() && IsNear(row);
    });
}

bool RowEditorOpener::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
        Schedule();
    return false;
}

void RowEditorOpener::Schedule()
{
    if (m_pending.empty() || m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] { Slice(); });
}

bool RowEditorOpener::IsNear(const QPersistentModelIndex& row) const
{
    if (!m_view->isVisible())
        return true;
    const QRect visible = m_view->viewport()->rect();
    const QRect near = visible.adjusted(0, -visible.height(), 0, visible.height());
    const QRect place = m_view->visualRect(row);
    // A row not laid out yet has no place: it waits for the layout's scroll range change.
    return place.isValid() && place.bottom() >= near.top() && place.top() <= near.bottom();
}

void RowEditorOpener::Slice()
{
    m_scheduled = false;
    if (!m_view) {
        m_pending.clear();
        return;
    }
    const auto end = Clock::now() + kSlice;
    bool first = true;
    bool more = false;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (!it->isValid() || m_view->isPersistentEditorOpen(*it)) {
            it = m_pending.erase(it);
            continue;
        }
        if (!IsNear(*it)) {
            ++it;
            continue;
        }
        if (!first && Clock::now() >= end) {
            more = true;
            break;
        }
        const QPersistentModelIndex row = *it;
        it = m_pending.erase(it);
        m_view->openPersistentEditor(row);
        first = false;
    }
    if (more)
        Schedule();
}

TotalSizeCounter::TotalSizeCounter(const MediaFileListModel& list, const TranscoderModel& model,
                                   std::function<void(SizePair)> report, QObject* parent)
    : QObject(parent), m_list(list), m_model(model), m_report(std::move(report))
{
}

void TotalSizeCounter::Invalidate()
{
    m_dirty = true;
    if (!m_scheduled) {
        m_scheduled = true;
        QTimer::singleShot(0, this, [this] { Slice(); });
    }
}

void TotalSizeCounter::Slice()
{
    m_scheduled = false;
    if (!m_running) {
        if (!m_dirty)
            return;
        m_dirty = false;
        m_running = true;
        m_uids = m_model.GetItemUids();
        m_next = 0;
        m_sum = SizePair(0, 0);
    }
    const auto end = Clock::now() + kSlice;
    while (m_next < m_uids.size() && Clock::now() < end) {
        // A row removed meanwhile has no index and counts for nothing.
        const QModelIndex row = m_list.GetIndexByUid(m_uids[m_next++]);
        if (!row.isValid() || !row.data(ItemSelectedRole).toBool())
            continue;
        const QVariant size = row.data(OutputSizeRole);
        if (size.canConvert<SizePair>()) {
            m_sum.first += size.value<SizePair>().first;
            m_sum.second += size.value<SizePair>().second;
        }
    }
    if (m_next >= m_uids.size()) {
        m_running = false;
        m_uids.clear();
        m_report(m_sum);
    }
    if ((m_running || m_dirty) && !m_scheduled) {
        m_scheduled = true;
        QTimer::singleShot(0, this, [this] { Slice(); });
    }
}

}  // namespace Tavrin
