#include "src/Applications/Ostrane/Mediators/RowWorkSlicer.h"

#include "Transcoder/TranscoderModel.h"
#include "src/Applications/Ostrane/MediaFileItemRole.h"
#include "src/Applications/Ostrane/MediaFileListModel.h"

#include <QAbstractItemView>
#include <QTimer>

namespace Tavrin {
namespace {

// Half a frame at 60 Hz: input and painting get the rest.
constexpr std::chrono::milliseconds kSlice{8};

using Clock = std::chrono::steady_clock;

}  // namespace

RowEditorOpener::RowEditorOpener(QAbstractItemView& view, QObject* parent) : QObject(parent), m_view(&view) {}

void RowEditorOpener::Open(const std::vector<QPersistentModelIndex>& rows)
{
    m_pending.insert(m_pending.end(), rows.begin(), rows.end());
    Slice();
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
    while (!m_pending.empty() && (first || Clock::now() < end)) {
        const QPersistentModelIndex row = m_pending.front();
        m_pending.pop_front();
        if (!row.isValid())
            continue;
        m_view->openPersistentEditor(row);
        first = false;
    }
    if (!m_pending.empty() && !m_scheduled) {
        m_scheduled = true;
        QTimer::singleShot(0, this, [this] { Slice(); });
    }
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
