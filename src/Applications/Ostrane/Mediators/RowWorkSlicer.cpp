#include "src/Applications/Ostrane/Mediators/RowWorkSlicer.h"

#include "Transcoder/TranscoderModel.h"
#include "Util/TurnBudget.h"
#include "src/Applications/Ostrane/MediaFileItemRole.h"
#include "src/Applications/Ostrane/MediaFileListModel.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>

#include <algorithm>

namespace Tavrin {
namespace {

QEvent::Type SliceEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void PostSlice(QObject* receiver, int priority)
{
    QCoreApplication::postEvent(receiver, new QEvent(SliceEventType()), priority);
}

}  // namespace

RowEditorOpener::RowEditorOpener(QAbstractItemView& view, QObject* parent) : QObject(parent), m_view(&view)
{
    // Scrolls, resizes and the view being shown bring waiting rows near.
    connect(view.verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { Schedule(Util::TurnBudget::NormalPriority()); });
    connect(view.verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { Schedule(Util::TurnBudget::NormalPriority()); });
    view.installEventFilter(this);
    view.viewport()->installEventFilter(this);
}

void RowEditorOpener::Open(const std::vector<QPersistentModelIndex>& rows)
{
    m_pending.insert(m_pending.end(), rows.begin(), rows.end());
    Slice(true);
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
        Schedule(Util::TurnBudget::NormalPriority());
    // Rows that fit without scrolling change no scroll range: the paint after the view's
    // delayed layout is the first sign that they have a place.
    if (event->type() == QEvent::Paint && m_waitingForLayout) {
        m_waitingForLayout = false;
        Schedule(Util::TurnBudget::NormalPriority());
    }
    return false;
}

void RowEditorOpener::customEvent(QEvent* event)
{
    if (event->type() == SliceEventType())
        Slice(false);
}

void RowEditorOpener::Schedule(int priority)
{
    if (m_pending.empty() || m_scheduled)
        return;
    m_scheduled = true;
    PostSlice(this, priority);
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

void RowEditorOpener::Slice(bool first)
{
    m_scheduled = false;
    if (!m_view) {
        m_pending.clear();
        return;
    }
    if (!Util::TurnBudget::Start() && !first) {
        // Others used this pass up: first in the next.
        Schedule(Util::TurnBudget::NormalPriority());
        return;
    }
    first = true;
    bool more = false;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (!it->isValid() || m_view->isPersistentEditorOpen(*it)) {
            it = m_pending.erase(it);
            continue;
        }
        if (!IsNear(*it)) {
            if (!m_view->visualRect(*it).isValid())
                m_waitingForLayout = true;
            ++it;
            continue;
        }
        if (!first && !Util::TurnBudget::Left()) {
            more = true;
            break;
        }
        const QPersistentModelIndex row = *it;
        it = m_pending.erase(it);
        m_view->openPersistentEditor(row);
        first = false;
    }
    if (more)
        Schedule(Util::TurnBudget::LowPriority());
}

TotalSizeCounter::TotalSizeCounter(const MediaFileListModel& list, const TranscoderModel& model,
                                   std::function<void(SizePair)> report, QObject* parent)
    : QObject(parent), m_list(list), m_model(model), m_report(std::move(report))
{
}

void TotalSizeCounter::Invalidate()
{
    m_dirty = true;
    Schedule(Util::TurnBudget::NormalPriority());
}

void TotalSizeCounter::customEvent(QEvent* event)
{
    if (event->type() == SliceEventType())
        Slice();
}

void TotalSizeCounter::Schedule(int priority)
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    PostSlice(this, priority);
}

void TotalSizeCounter::Slice()
{
    m_scheduled = false;
    if (!Util::TurnBudget::Start()) {
        Schedule(Util::TurnBudget::NormalPriority());
        return;
    }
    if (!m_running) {
        if (!m_dirty)
            return;
        m_dirty = false;
        m_running = true;
        m_uids = m_model.GetItemUids();
        m_next = 0;
        m_sum = SizePair(0, 0);
    }
    while (m_next < m_uids.size() && Util::TurnBudget::Left()) {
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
    if (m_running || m_dirty)
        Schedule(Util::TurnBudget::LowPriority());
}

}  // namespace Tavrin
