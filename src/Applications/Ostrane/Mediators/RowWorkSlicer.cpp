#include "src/Applications/Ostrane/Mediators/RowWorkSlicer.h"

#include "Transcoder/TranscoderModel.h"
#include "Util/TurnBudget.h"
#include "src/Applications/Ostrane/MediaFileItemRole.h"
#include "src/Applications/Ostrane/MediaFileListModel.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace Tavrin {

RowEditorOpener::RowEditorOpener(QAbstractItemView& view, QObject* parent)
    : QObject(parent), m_view(&view), m_next(new Util::PostedSlice([this] { Slice(false); }, this))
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
    if (m_pending.empty())
        m_inRowOrder = true;
    for (const auto& row : rows) {
        if (!m_pending.empty() && m_pending.back().row() >= row.row())
            m_inRowOrder = false;
        m_pending.push_back(row);
    }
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

void RowEditorOpener::Schedule(int priority)
{
    if (!m_pending.empty())
        m_next->Schedule(priority);
}

bool RowEditorOpener::IsNear(const QPersistentModelIndex& row) const
{
    // A hidden window's rows all get theirs; a view not shown inside a shown window (the list's
    // page before the stack turns to it) waits for its Show.
    if (!m_view->isVisible())
        return !m_view->window()->isVisible();
    const QRect visible = m_view->viewport()->rect();
    const QRect near = visible.adjusted(0, -visible.height(), 0, visible.height());
    const QRect place = m_view->visualRect(row);
    // A row not laid out yet has no place: it waits for the layout's scroll range change.
    return place.isValid() && place.bottom() >= near.top() && place.top() <= near.bottom();
}

void RowEditorOpener::Slice(bool first)
{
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
            const QRect place = m_view->visualRect(*it);
            if (!place.isValid())
                m_waitingForLayout = true;
            // Not near and below the visible part (or without a place yet): with the rows in list
            // order, so are all after it, and a list of thousands is not gone over every slice.
            if (m_inRowOrder && m_view->isVisible() && (!place.isValid() || place.top() > 0))
                break;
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
    : QObject(parent),
      m_list(list),
      m_model(model),
      m_report(std::move(report)),
      m_next(new Util::PostedSlice([this] { Slice(); }, this)),
      m_paced(new Util::PacedCall(std::chrono::milliseconds(100), [this] { Report(); }, this))
{
}

void TotalSizeCounter::Invalidate(std::uint32_t uid)
{
    if (uid == 0)
        m_all = true;
    else if (m_pendingSet.insert(uid).second)
        m_pending.push_back(uid);
    m_next->Schedule(Util::TurnBudget::NormalPriority());
}

void TotalSizeCounter::Recount(std::uint32_t uid)
{
    SizePair now(0, 0);
    // A row removed meanwhile has no index and counts for nothing.
    const QModelIndex row = m_list.GetIndexByUid(uid);
    if (row.isValid() && row.data(ItemSelectedRole).toBool()) {
        const QVariant size = row.data(OutputSizeRole);
        if (size.canConvert<SizePair>())
            now = size.value<SizePair>();
    }
    const auto it = m_counted.find(uid);
    const SizePair before = it == m_counted.end() ? SizePair(0, 0) : it->second;
    // Unsigned: taking out first and adding after comes out right.
    m_sum.first = m_sum.first - before.first + now.first;
    m_sum.second = m_sum.second - before.second + now.second;
    m_guesses = m_guesses - (IsSizeGuess(before) ? 1 : 0) + (IsSizeGuess(now) ? 1 : 0);
    if (now == SizePair(0, 0)) {
        if (it != m_counted.end())
            m_counted.erase(it);
    } else if (it != m_counted.end()) {
        it->second = now;
    } else {
        m_counted.emplace(uid, now);
    }
}

void TotalSizeCounter::Slice()
{
    if (!Util::TurnBudget::Start()) {
        m_next->Schedule(Util::TurnBudget::NormalPriority());
        return;
    }
    if (m_all) {
        // Every row of the list, counted from nothing: after a removal of all there is none to
        // go over, rather than ten thousand gone ones to find missing.
        m_all = false;
        m_reportDue = true;
        m_counted.clear();
        m_sum = SizePair(0, 0);
        m_guesses = 0;
        for (const std::uint32_t uid : m_model.GetItemUids())
            if (m_pendingSet.insert(uid).second)
                m_pending.push_back(uid);
    }
    while (!m_pending.empty() && Util::TurnBudget::Left()) {
        const std::uint32_t uid = m_pending.front();
        m_pending.pop_front();
        m_pendingSet.erase(uid);
        Recount(uid);
        m_reportDue = true;
    }
    if (!m_pending.empty()) {
        m_next->Schedule(Util::TurnBudget::LowPriority());
        return;
    }
    ReportWhenDue();
}

// A sum half counted is not shown; the slice that ends it comes here again.
void TotalSizeCounter::ReportWhenDue()
{
    if (ReadyToReport())
        m_paced->Request();
}

void TotalSizeCounter::Report()
{
    if (!ReadyToReport())
        return;
    m_reportDue = false;
    m_paced->Ran();
    m_report(m_guesses > 0 ? SizePair(0, m_sum.second) : m_sum);
}

}  // namespace Tavrin
