/*
 * Presents the engine's items as rows of a Qt list model. The list order lives in m_items as uids,
 * and a helper found by uid answers the roles of a row; in join mode the joined item takes row 0
 * and the others move down by one. Engine events come in through the adapter and insert, refresh
 * or remove rows, while user commands go out to the engine. Long adds wait in m_pendingAdds and
 * reach the engine in parts, and cleared rows are freed in slices, so that neither holds up the
 * GUI thread. Row announcements have to bracket the changes to m_items and to join mode, since
 * rowCount is worked out from both.
 */
#include "src/Applications/Ostrane/MediaFileListModel.h"

#include "src/Applications/Ostrane/MediaFileDataHelper.h"
#include "Proc/Settings/SettingsEffectFlip.h"
#include "Proc/Settings/SettingsEffectTranspose.h"
#include "Proc/Settings/SettingsWatermarkMixer.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/EffectList/EffectListController.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/TranscoderModel.h"
#include "Transcoder/TranscoderModelEventGUIAdapter.h"
#include "src/Applications/Ostrane/Constants.h"
#include "Util/Drain.h"
#include "Util/TurnBudget.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QEvent>
#include <QFileInfo>
#include <QMimeData>

#include <glog/logging.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <unordered_set>

namespace Tavrin {

// The payload under this key is a plain run of qint32 uids with no count in front; mimeData writes
// it and dropMimeData reads it to its end.
const char* const itemUidMimeFormat = "x-application/mediafilelist-itemUid";

MediaFileListModel::MediaFileListModel(TranscoderModel& model, boost::intrusive_ptr<ClientAPI::PresetStorage> presetStorage,
                                       QObject* parent)
    : QAbstractListModel(parent),
      m_model(model),
      m_adapter(std::make_unique<TranscoderModelEventGUIAdapter>(*this)),
      m_presetStorage(std::move(presetStorage)),
      m_releaseSlice(new Util::PostedSlice([this] { ReleaseSlice(); }, this)),
      m_effectListController(std::make_unique<EffectListController>())
{
    RegisterMediaListMetaTypes();
    // Registered by name because queued connections look their argument types up by name.
    qRegisterMetaType<PathList>("Tavrin::PathList");
    m_adapterRegistration.emplace(m_model, m_adapter.get());
    // The model listens to its own signal. Being connected in the constructor, this slot runs
    // before those of views attached later, so they read helpers that are already refreshed.
    connect(this, &QAbstractItemModel::dataChanged, this, &MediaFileListModel::OnDataChanged);
    connect(m_effectListController.get(), &EffectListController::RemoveEffects, this, &MediaFileListModel::RemoveEffects);
    connect(m_effectListController.get(), &EffectListController::NeedToTrackRemoveEffect, this,
            &MediaFileListModel::NeedToTrackRemoveEffect);
}

MediaFileListModel::~MediaFileListModel() = default;

// Rows ahead of the first item: a list position plus Shift() is its row, so position 2 is row 3 in
// join mode. It reads the engine's state, so every row number changes the moment join mode does.
int MediaFileListModel::Shift() const { return m_model.IsJoinModeEnabled() ? 1 : 0; }

// Null for a uid without a row. The joined item's helper is not in this map but in m_joinedHelper,
// which callers have to handle themselves.
MediaFileDataHelper* MediaFileListModel::HelperOf(std::uint32_t uid) const
{
    const auto it = m_helpers.find(uid);
    return it != m_helpers.end() ? it->second.data() : nullptr;
}

// Keeps what the join questions need per item, so that IsJoinPossible and IsLosslessJoinPossible
// need not walk the engine's items. An item without a helper or without an engine item loses its
// entry.
void MediaFileListModel::RefreshJoinFacts(std::uint32_t uid)
{
    const auto* helper = HelperOf(uid);
    const auto item = helper ? m_model.GetItemByUid(uid) : nullptr;
    if (!item) {
        m_joinFacts.Remove(uid);
        return;
    }
    JoinFacts::Row row;
    // The format key is worked out for valid items alone; other rows keep the default key.
    row.valid = item->IsValidForTranscoding();
    if (row.valid)
        row.formatKey = TranscoderModel::InputFormatKey(*item);
    row.hasEffects = helper->GetData(HasVideoEffectsRole).toBool() || helper->GetData(HasAudioEffectsRole).toBool();
    m_joinFacts.Set(uid, std::move(row));
}

EffectListController& MediaFileListModel::GetEffectListController() { return *m_effectListController; }

// --- item-model operations ---

int MediaFileListModel::rowCount(const QModelIndex&) const { return static_cast<int>(m_items.size()) + Shift(); }

QVariant MediaFileListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int s = Shift();
    const bool joinedRow = s == 1 && index.row() == 0;
    // This role and the next are answered here for the joined row too, because they depend on the
    // list's state and not on one item.
    if (role == ItemStateRole)
        return QVariant::fromValue(joinedRow ? JoinedFile : s == 1 ? JoinedPart : Normal);
    if (role == BatchPausedRole)
        return m_batchPaused;
    if (!joinedRow) {
        // In join mode a list position is the row less one. The range check covers indexes kept
        // from before the list shrank.
        const std::int64_t p = index.row() - s;
        if (p < 0 || p >= static_cast<std::int64_t>(m_items.size()))
            return {};
        const auto* helper = HelperOf(m_items[static_cast<std::size_t>(p)]);
        return helper ? helper->GetData(role) : QVariant();
    }
    switch (role) {
    case DurationRole: return QVariant::fromValue<qlonglong>(m_model.GetJoinedDuration());
    // The sum starts at row 1: asking row 0 for this role would come back here without end. Rows
    // whose size is no number count as 0.
    case InputSizeRole: {
        qlonglong sum = 0;
        for (int r = 1; r < rowCount(); ++r) {
            bool ok = false;
            const qlonglong v = data(this->index(r, 0), InputSizeRole).toLongLong(&ok);
            sum += ok ? v : 0;
        }
        return sum;
    }
    // The joined row borrows the preview of the first item. With an empty list the index is
    // invalid and the answer is an empty value.
    case PreviewTypeRole:
    case PreviewRole: return data(GetFirstSelectedIndex(), role);
    case ValidItemCountRole: return static_cast<int>(m_model.GetValidItems(false).size());
    case LowVolumeRole: return {};
    default: return m_joinedHelper ? m_joinedHelper->GetData(role) : QVariant();
    }
}

// Emits no dataChanged. Callers such as UpdateData and OnSelectAllFilesRequested do the telling;
// the result is the helper's word on whether it took the value.
bool MediaFileListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    const int s = Shift();
    if (s == 1 && index.row() == 0)
        return m_joinedHelper ? m_joinedHelper->SetData(role, value) : false;
    const std::int64_t p = index.row() - s;
    if (p < 0 || p >= static_cast<std::int64_t>(m_items.size()))
        return false;
    auto* helper = HelperOf(m_items[static_cast<std::size_t>(p)]);
    return helper ? helper->SetData(role, value) : false;
}

Qt::ItemFlags MediaFileListModel::flags(const QModelIndex& index) const
{
    // Disabling takes the flags from every row, which stops selecting, editing and dragging alike.
    if (!m_enabled)
        return Qt::NoItemFlags;
    const Qt::ItemFlags base = QAbstractItemModel::flags(index);
    // The joined row can be edited but not selected, dragged or dropped on, since it has no place
    // in the item order.
    if (index.isValid() && Shift() == 1 && index.row() == 0)
        return (base & ~(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled)) | Qt::ItemIsEditable |
               Qt::ItemIsEnabled;
    // An invalid index ends up here too, so the empty area of a view also accepts drops.
    return base | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled |
           Qt::ItemIsEnabled;
}

Qt::DropActions MediaFileListModel::supportedDropActions() const { return Qt::MoveAction | Qt::CopyAction; }

QStringList MediaFileListModel::mimeTypes() const { return {QString::fromLatin1(itemUidMimeFormat)}; }

// Writes uids and not rows, so the payload still names the right items if rows shift during the
// drag. The caller owns the returned object, as Qt's interface has it.
QMimeData* MediaFileListModel::mimeData(const QModelIndexList& indexes) const
{
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    for (const auto& index : indexes)
        if (index.isValid())
            stream << static_cast<qint32>(data(index, ItemUidRole).toUInt());
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(itemUidMimeFormat), payload);
    return mime;
}

// Reorders the list for either drop action. It returns false only when the payload has another
// format; a drop that moves nothing still returns true.
bool MediaFileListModel::dropMimeData(const QMimeData* mime, Qt::DropAction, int row, int, const QModelIndex& parent)
{
    if (!mime || !mime->hasFormat(QString::fromLatin1(itemUidMimeFormat)))
        return false;
    const QByteArray payload = mime->data(QString::fromLatin1(itemUidMimeFormat));
    QDataStream stream(payload);
    std::vector<std::uint32_t> dragged;
    // Keeps known uids once each. With items 5 and 9, a payload of 5, 0, 5, 7, 9 gives 5 and 9. A
    // cut-off tail sets the stream's status and ends the loop.
    while (!stream.atEnd()) {
        qint32 uid = 0;
        stream >> uid;
        if (stream.status() != QDataStream::Ok)
            break;
        const auto u = static_cast<std::uint32_t>(uid);
        if (u != 0 && std::find(m_items.begin(), m_items.end(), u) != m_items.end() &&
            std::find(dragged.begin(), dragged.end(), u) == dragged.end())
            dragged.push_back(u);
    }
    const int s = Shift();
    if (!dragged.empty()) {
        // The dragged rows move as one block in their list order.
        std::stable_sort(dragged.begin(), dragged.end(), [this](std::uint32_t a, std::uint32_t b) {
            return GetItemPosition(a) < GetItemPosition(b);
        });
        std::vector<std::uint32_t> rest;
        for (auto u : m_items)
            if (std::find(dragged.begin(), dragged.end(), u) == dragged.end())
                rest.push_back(u);
        // At least one dragged uid was found in m_items, so n is 1 or more and n - 1 cannot wrap
        // round.
        const std::size_t n = m_items.size();
        const std::size_t k = dragged.size();
        const std::size_t last = n - 1;
        // Turns a position in the full list into one in rest by counting the undragged items above
        // it. With A B C D, dragging A to just above C (position 2) counts only B and gives 1, so
        // the order becomes B A C D.
        auto placeBefore = [&](std::size_t position) {  // before the item at this list position
            std::size_t before = 0;
            for (std::size_t i = 0; i < position && i < n; ++i)
                if (std::find(dragged.begin(), dragged.end(), m_items[i]) == dragged.end())
                    ++before;
            return before;
        };
        std::size_t start = rest.size();  // the end
        // Both are list positions, or -1 for no such row. The joined row comes out as -1 as well,
        // and with both at -1 the block goes to the end.
        const std::int64_t p = parent.isValid() ? parent.row() - s : -1;
        const std::int64_t d = row >= 0 && index(row, 0).isValid() ? index(row, 0).row() - s : -1;
        // With A B C D, dropping A onto C gives start 2 and the order B C A D. The cap of n - k
        // matters for larger blocks: three of four items dropped at position 2 start at 1, the end
        // of rest. A drop onto the last item matches neither branch and leaves the block at the
        // end.
        if (p >= 0 && static_cast<std::size_t>(p) < last) {
            // Onto an item that is not the last: the block takes that item's place.
            start = std::min<std::size_t>(static_cast<std::size_t>(p), n - k);
        } else if (p < 0 && d >= 0 && static_cast<std::size_t>(d) <= last) {
            // Between two rows: just above the lower one, the last two rows included.
            start = placeBefore(static_cast<std::size_t>(d));
        }
        std::vector<std::uint32_t> order = rest;
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(std::min(start, order.size())), dragged.begin(),
                     dragged.end());
        if (order != m_items) {
            // Narrows the signal to the rows that differ: from A B C D to B A C D only rows 0 and
            // 1 are told. The move is announced as changed data, so a persistent index keeps its
            // row number and afterwards names whichever item now stands there.
            std::size_t lo = 0;
            while (lo < n && order[lo] == m_items[lo])
                ++lo;
            std::size_t hi = n - 1;
            while (hi > lo && order[hi] == m_items[hi])
                --hi;
            m_items = order;
            emit dataChanged(index(s + static_cast<int>(lo), 0), index(s + static_cast<int>(hi), 0));
            emit ElementDropped(GetIndexByUid(dragged.front()));
            if (s == 1)
                emit dataChanged(index(0, 0), index(0, 0));
        }
    }
    // The engine gets the order even when nothing moved. ShowEffectList looks engine items up by
    // list position and relies on both orders being the same.
    m_model.ReorderItems(m_items);
    return true;
}

// --- engine events ---

void MediaFileListModel::OnModelStatusChanged(std::uint32_t status)
{
    // Converting without the pausable bit is taken as paused. The flag is stored before the signal
    // because views read BatchPausedRole while handling it.
    const bool paused = (status & TranscoderModel::StatusConverting) && !(status & TranscoderModel::StatusPausable);
    if (paused != m_batchPaused) {
        m_batchPaused = paused;
        // The converting row tells that it waits.
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {BatchPausedRole});
    }
    emit TranscoderModelStatusChanged(status);
}

// For items whose analysis is over. The engine is told if the audio choice had to change, so
// callers must be ready for a notification from here.
void MediaFileListModel::PrepareReadyItem(MediaFileDataHelper& helper)
{
    helper.FillStreamsInfo();
    helper.AdjustAudioStreamsToLimit();
}

void MediaFileListModel::OnItemAdded(std::uint32_t uid)
{
    const int row = Shift() + static_cast<int>(m_items.size());
    auto helper = QSharedPointer<MediaFileDataHelper>::create(uid, m_model, m_presetStorage);
    const auto item = m_model.GetItemByUid(uid);
    // An item still being analysed is prepared later, when OnItemChanged finds it ready.
    if (item && item->GetStatus() != DataItemStatusAnalyzing)
        PrepareReadyItem(*helper);
    beginInsertRows(QModelIndex(), row, row);
    // The size before the push is the new item's position.
    m_positionHints[uid] = m_items.size();
    m_items.push_back(uid);
    m_helpers[uid] = helper;
    RefreshJoinFacts(uid);
    endInsertRows();
    SelectionUpdate();
    emit TotalFileSizeChanged(uid);
}

// Announces the whole list as one insertion, so views lay out once. Helpers are not prepared here;
// that happens in OnItemChanged as each item becomes ready.
void MediaFileListModel::OnItemListAdded(const std::vector<std::uint32_t>& uids)
{
    // An empty list would announce a range that ends before it begins, which Qt does not allow.
    if (uids.empty())
        return;
    const int first = Shift() + static_cast<int>(m_items.size());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(uids.size()) - 1);
    for (auto uid : uids) {
        m_positionHints[uid] = m_items.size();
        m_items.push_back(uid);
        m_helpers[uid] = QSharedPointer<MediaFileDataHelper>::create(uid, m_model, m_presetStorage);
        RefreshJoinFacts(uid);
    }
    endInsertRows();
    SelectionUpdate();
    for (auto uid : uids)
        emit TotalFileSizeChanged(uid);
}

void MediaFileListModel::OnItemChanged(std::uint32_t uid)
{
    const auto position = GetItemPosition(uid);
    const bool joinMode = m_model.IsJoinModeEnabled();
    // Without a row of its own the uid may still be the joined item's, which refreshes row 0; any
    // other unknown uid is ignored.
    if (position < 0) {
        if (joinMode && uid == m_model.GetJoinedItemUid())
            emit dataChanged(index(0, 0), index(0, 0));
        return;
    }
    const auto item = m_model.GetItemByUid(uid);
    if (!item)
        return;
    if (item->GetStatus() == DataItemStatusReady)
        if (auto* helper = HelperOf(uid)) {
            // The helper must fetch the item again first, or the stream labels and the audio limit
            // would be worked out from the state before the analysis.
            helper->Update();
            PrepareReadyItem(*helper);
        }
    const QModelIndex row = GetIndexByUid(uid);
    emit dataChanged(row, row);
    // The joined row shows sums over the items, so a change to one of them changes it too.
    if (joinMode)
        emit dataChanged(index(0, 0), index(0, 0));
    emit ItemChanged(uid, joinMode, uid == m_model.GetJoinedItemUid());
    emit TotalFileSizeChanged(uid);
}

// For a row already taken out by RemoveItem only the selection state is refreshed.
void MediaFileListModel::OnItemRemoved(std::uint32_t uid)
{
    SelectionUpdate();
    const auto position = GetItemPosition(uid);
    if (position < 0)
        return;
    // Told before the removal begins, while listeners can still look the row up by its uid.
    emit ItemAboutToRemove(uid);
    const int row = Shift() + static_cast<int>(position);
    beginRemoveRows(QModelIndex(), row, row);
    m_helpers.erase(uid);
    m_joinFacts.Remove(uid);
    m_items.erase(std::remove(m_items.begin(), m_items.end(), uid), m_items.end());
    endRemoveRows();
    if (Shift() == 1)
        emit dataChanged(index(0, 0), index(0, 0));
    emit TotalFileSizeChanged(uid);
}

void MediaFileListModel::OnItemListRemoved(const std::vector<std::uint32_t>& uids)
{
    // After "remove all" here the rows have gone already; the engine's list emptied elsewhere
    // takes every row at once.
    if (!m_items.empty()) {
        // A set, because each row is looked up in it; a search through the list of uids for each
        // would grow with the square of the list.
        const std::unordered_set<std::uint32_t> gone(uids.begin(), uids.end());
        const bool all = std::all_of(m_items.begin(), m_items.end(), [&](std::uint32_t uid) { return gone.count(uid) > 0; });
        if (all) {
            // Uid 0 stands for the whole list in this signal and in TotalFileSizeChanged.
            emit ItemAboutToRemove(0);
            const int s = Shift();
            beginRemoveRows(QModelIndex(), s, s + static_cast<int>(m_items.size()) - 1);
            // Null because only the rows are released here; the engine's items are not in this
            // model's hands.
            ReleaseRows(nullptr);
            endRemoveRows();
            if (Shift() == 1)
                emit dataChanged(index(0, 0), index(0, 0));
            emit TotalFileSizeChanged(0);
        } else {
            // Walks a copy, as OnItemRemoved erases from m_items.
            for (const std::uint32_t uid : std::vector<std::uint32_t>(m_items))
                if (gone.count(uid))
                    OnItemRemoved(uid);
        }
    }
    SelectionUpdate();
}

void MediaFileListModel::OnAllTranscodingCompleted(bool success, const std::vector<ioPath>& outputs)
{
    emit AllTranscodingCompleted(success, outputs);
}

void MediaFileListModel::OnAllTranscodingAborted(const std::vector<ioPath>& outputs)
{
    emit AllTranscodingAborted(outputs);
}

// --- commands ---

namespace {

// A large add goes to the engine in parts within the GUI thread's shared budget per pass,
// in the order asked, so adding a thousand files never holds the window for long. A part
// is as many files as fit in what is left of the pass by what a file cost lately (20 us on
// a quiet machine, several times that on a busy one), within these bounds.
constexpr std::size_t kAddPart = 100;
// Each part inserts its rows in a pass of their own, and the list lays out and repaints
// after each: smaller parts cost more there than they save here.
constexpr std::size_t kLeastAddPart = 50;
constexpr Util::TurnBudget::Clock::duration kFirstFileCost = std::chrono::microseconds(20);

// Registered once on first use, which gives a number that no other registered event shares.
QEvent::Type AddPartEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

}  // namespace

void MediaFileListModel::AddItem(const ioPath& file, Conf::IPresetPtr preset)
{
    // After the files of an earlier add, as they were asked for.
    if (!m_pendingAdds.empty()) {
        m_pendingAdds.push_back({PendingAdd::Kind::File, {file}, 0, std::move(preset), {}});
        return;
    }
    m_model.AddItem(file, std::move(preset));
}

// A posted turn of a queued add arrives here; other events go on to the base class.
void MediaFileListModel::customEvent(QEvent* event)
{
    if (event->type() == AddPartEventType())
        AddPendingParts(false);
    else
        QAbstractListModel::customEvent(event);
}

// Time left divided by the cost of a file, kept between the two bounds: at 20 us a file, 1.5 ms
// left gives 75 files, while 0.4 ms would give 20 and is raised to 50. The cost is at least one
// clock tick, so the division is never by zero.
std::size_t MediaFileListModel::PartSize(bool first) const
{
    const auto perFile = std::max(m_addFileCost.Get(), Util::TurnBudget::Clock::duration(1));
    const auto left = Util::TurnBudget::Remaining();
    // A caller outside any slicer's pass gets the whole first part.
    if (first && left == Util::TurnBudget::Clock::duration::zero())
        return kAddPart;
    return std::clamp<std::size_t>(static_cast<std::size_t>(left / perFile), kLeastAddPart, kAddPart);
}

// An untouched list goes over as it stands. The last remainder of a list that was cut still holds
// its earlier files, so only those from next on are copied out.
void MediaFileListModel::HandOver(const PendingAdd& add)
{
    switch (add.kind) {
    case PendingAdd::Kind::File: m_model.AddItem(add.files.front(), add.preset); break;
    case PendingAdd::Kind::Dvd:
        m_model.AddDVD(add.files.front(), add.preset,
                       [this](const ioPath& f, Proc::TranscodingErrors error) { NotifyDVDAddingFailed(f, error); });
        break;
    case PendingAdd::Kind::List:
        if (add.next == 0)
            m_model.AddListItems(add.files, add.preset, add.common);
        else
            m_model.AddListItems(std::vector<ioPath>(add.files.begin() + static_cast<std::ptrdiff_t>(add.next), add.files.end()),
                                 add.preset, add.common);
        break;
    }
}

// With first set, the caller's own call hands over one part at once; otherwise a posted event runs
// parts until the pass has no time left. An entry stays at the front of the queue until its last
// file is taken, which keeps the order across adds.
void MediaFileListModel::AddPendingParts(bool first)
{
    if (!first) {
        // The event that led here is used up, so the flag is cleared before anything below may
        // post the next one. It keeps a second event from being posted at the end while one is on
        // its way.
        m_addPartPosted = false;
        if (!Util::TurnBudget::Start()) {
            m_addPartPosted = true;
            QCoreApplication::postEvent(this, new QEvent(AddPartEventType()), Util::TurnBudget::NormalPriority());
            return;
        }
    }
    // Nothing has been measured yet. Without a first value the fit test would take every part as
    // costing nothing.
    if (m_addFileCost.Get() == Util::TurnBudget::Clock::duration::zero())
        m_addFileCost.Add(kFirstFileCost);
    while (!m_pendingAdds.empty()) {
        PendingAdd& add = m_pendingAdds.front();
        const std::size_t left = add.files.size() - add.next;
        // The least part is begun only where it fits.
        if (!first && !Util::TurnBudget::Fits(m_addFileCost.Get() * static_cast<int>(std::min(left, kLeastAddPart)))) {
            m_addPartPosted = true;
            QCoreApplication::postEvent(this, new QEvent(AddPartEventType()), Util::TurnBudget::FirstPriority());
            return;
        }
        const bool list = add.kind == PendingAdd::Kind::List;
        // A single file or a DVD is one entry with one path, so count equals left and it leaves
        // the queue whole.
        const std::size_t count = list ? std::min(PartSize(first), left) : 1;
        // Off the queue before the engine has it: what it calls may add or stop adds.
        PendingAdd part;
        // Take 130 files and a first part of 100: the first call copies 100 out and sets next to
        // 100. On the next turn 30 are left, fewer than the least part, so count equals left and
        // the entry itself is moved out. After the pop the reference add is dead and must not be
        // used.
        if (count == left) {
            part = std::move(add);
            m_pendingAdds.pop_front();
        } else {
            const auto from = add.files.begin() + static_cast<std::ptrdiff_t>(add.next);
            part = {add.kind, std::vector<ioPath>(from, from + static_cast<std::ptrdiff_t>(count)), 0, add.preset, add.common};
            add.next += count;
        }
        // Only lists feed the running cost; opening a DVD or adding one file would distort the
        // price per file.
        const auto start = Util::TurnBudget::Clock::now();
        HandOver(part);
        if (list)
            m_addFileCost.Add((Util::TurnBudget::Clock::now() - start) / static_cast<int>(count));
        // The first part is the caller's; the rest take their turns.
        if (first || !Util::TurnBudget::Left())
            break;
    }
    // What is left goes on in a later pass. If the engine's calls emptied the queue meanwhile,
    // nothing is posted.
    if (!m_pendingAdds.empty() && !m_addPartPosted) {
        m_addPartPosted = true;
        QCoreApplication::postEvent(this, new QEvent(AddPartEventType()), Util::TurnBudget::LowPriority());
    }
}

void MediaFileListModel::AddListItems(std::vector<ioPath> files, Conf::IPresetPtr preset, const QString& commonPath)
{
    const std::string common = commonPath.toUtf8().toStdString();
    // The signal is sent for an empty list too, with a count of 0.
    if (files.empty()) {
        emit NeedToTrackFolderAdded(0, false);
        return;
    }
    // Whether any file lies below the common folder rather than in it: the paths' parts are
    // compared as they are, a parent path made of each of ten thousand files took milliseconds.
    const std::filesystem::path folder = ioPath(common).native();
    // A file directly in the folder has exactly one part more and the same beginning: /a/b has
    // three parts, /a/b/x.mp4 four and /a/b/c/x.mp4 five, so only the last sets the flag. A file
    // outside the folder sets it too. The length is compared first, which keeps std::equal from
    // running past the end of a shorter path.
    const auto folderParts = std::distance(folder.begin(), folder.end());
    const bool hasSubdir = std::any_of(files.begin(), files.end(), [&](const ioPath& f) {
        const std::filesystem::path& file = f.native();
        return std::distance(file.begin(), file.end()) != folderParts + 1 || !std::equal(folder.begin(), folder.end(), file.begin());
    });
    // Read before files is moved into the queue; likewise waiting has to be read before the push,
    // which would make it true.
    const int count = static_cast<int>(files.size());
    const bool waiting = !m_pendingAdds.empty();
    m_pendingAdds.push_back({PendingAdd::Kind::List, std::move(files), 0, std::move(preset), common});
    // Behind an add still going, this one waits its turn.
    if (!waiting)
        AddPendingParts(true);
    // Counts all files asked for, though part of them may still be queued.
    emit NeedToTrackFolderAdded(count, hasSubdir);
}

void MediaFileListModel::AddDVD(const ioPath& folder, Conf::IPresetPtr preset)
{
    // After the files of an earlier add, as they were asked for.
    if (!m_pendingAdds.empty()) {
        m_pendingAdds.push_back({PendingAdd::Kind::Dvd, {folder}, 0, std::move(preset), {}});
        return;
    }
    m_model.AddDVD(folder, std::move(preset),
                   [this](const ioPath& f, Proc::TranscodingErrors error) { NotifyDVDAddingFailed(f, error); });
}

// A posted turn then finds the queue empty and ends. A list added before that turn arrives uses it
// and posts no second one.
void MediaFileListModel::StopAdding() { m_pendingAdds.clear(); }

void MediaFileListModel::NotifyDVDAddingFailed(const ioPath& folder, Proc::TranscodingErrors error)
{
    const QString path = QString::fromStdString(folder.utf8string());
    const QString message =
        static_cast<int>(error) == 43
            ? tr("Cannot open DVD from the specified folder: \"%1\"\nPlease move the file(s) to a path containing "
                 "only Latin (non-Unicode) characters and try again.")
                  .arg(path)
            : tr("Sorry, failed to open DVD in the folder \"%1\"").arg(path);
    emit Error(QString(), message);
}

void MediaFileListModel::DuplicateItems(const std::vector<std::uint32_t>& uids) { m_model.DuplicateItems(uids); }

// Takes a model row, so in join mode row 0 is the joined item and is ignored. The selection state
// is left alone here; the overload taking a persistent index refreshes it.
void MediaFileListModel::RemoveItem(size_t row)
{
    const int s = Shift();
    const QModelIndex idx = index(static_cast<int>(row), 0);
    const std::int64_t p = idx.isValid() ? idx.row() - s : -1;
    if (p < 0 || static_cast<std::size_t>(p) >= m_items.size())
        return;
    // Read before the erase, since the signals and the engine call below need the uid.
    const std::uint32_t uid = m_items[static_cast<std::size_t>(p)];
    emit ItemAboutToRemove(uid);
    beginRemoveRows(QModelIndex(), s + static_cast<int>(p), s + static_cast<int>(p));
    m_model.RemoveItem(uid);
    m_helpers.erase(uid);
    m_joinFacts.Remove(uid);
    // The position hint stays behind; GetItemPosition checks it against the list and drops it when
    // the uid is next looked up.
    m_items.erase(m_items.begin() + p);
    endRemoveRows();
    if (s == 1)
        emit dataChanged(index(0, 0), index(0, 0));
    emit TotalFileSizeChanged(uid);
}

// The selection state is refreshed even if the row has gone by now and nothing is removed.
void MediaFileListModel::RemoveItem(QPersistentModelIndex index)
{
    if (index.isValid())
        RemoveItem(static_cast<size_t>(index.row()));
    SelectionUpdate();
}

void MediaFileListModel::RemoveAllFiles()
{
    // Files of an add not handed over yet go too.
    m_pendingAdds.clear();
    emit ItemAboutToRemove(0);
    const int s = Shift();
    // An empty list must not announce a removal, as its range would end before it begins, but the
    // two signals are sent all the same.
    const bool any = !m_items.empty();
    if (any)
        beginRemoveRows(QModelIndex(), s, s + static_cast<int>(m_items.size()) - 1);
    // The engine's items are taken out as one bundle, so their destruction can be spread out along
    // with the rows' data.
    ReleaseRows(m_model.TakeAllItems());
    if (any)
        endRemoveRows();
    emit TotalFileSizeChanged(0);
}

// Empties the list at once and puts off the costly part, destroying helpers and items. Callers
// wrap it in beginRemoveRows and endRemoveRows, since rowCount drops here.
void MediaFileListModel::ReleaseRows(std::unique_ptr<RemovedItems> items)
{
    m_items.clear();
    // The exchanges leave fresh empty containers behind, so new rows can be added before the old
    // ones are freed.
    m_released.push_back({std::exchange(m_positionHints, {}), std::exchange(m_helpers, {}), std::exchange(m_joinFacts, {}),
                          std::move(items)});
    m_releaseSlice->Schedule(Util::TurnBudget::LowPriority());
}

void MediaFileListModel::ReleaseSlice()
{
    // This pass has no time for it; the slice asks for another turn and frees nothing.
    if (!Util::TurnBudget::Start()) {
        m_releaseSlice->Schedule(Util::TurnBudget::NormalPriority());
        return;
    }
    const std::function<bool()> more = [] { return Util::TurnBudget::Left(); };
    while (!m_released.empty()) {
        Released& r = m_released.front();
        // The rows before the engine's items, so that the last hold on each item goes last.
        bool first = true;
        // Each stage starts only when the one before is done and time is left. A break leaves the
        // partly emptied entry at the front, and the next slice goes on from there. The entry's
        // items are null when only rows were released.
        if (!Util::DrainFront(r.positionHints, more, first) || !more() || !Util::DrainFront(r.helpers, more, first)
            || !more() || !r.joinFacts.ReleaseSome(more) || !more() || (r.items && !r.items->ReleaseSome(more)))
            break;
        m_released.pop_front();
    }
    if (!m_released.empty())
        m_releaseSlice->Schedule(Util::TurnBudget::LowPriority());
}

void MediaFileListModel::SetJoinModeEnabled(bool enabled)
{
    if (m_model.IsJoinModeEnabled() == enabled)
        return;
    if (enabled) {
        if (m_items.size() < 2 || !m_model.IsJoinModePossible())
            return;
        // Remembered before OnSelectAllFilesRequested ticks every row below;
        // RestoreSelectedItemsState needs it when join mode ends.
        m_selectionBeforeJoin = m_model.GetSelectedItemIndices();
    }
    if (enabled) {
        // The row appears in the same step as the engine's join state, so the row count
        // never runs ahead of the rows announced.
        beginInsertRows(QModelIndex(), 0, 0);
        m_model.SetJoinModeEnabled(true);
        // The joined uid is asked for after the engine has switched, and the helper has to exist
        // before endInsertRows lets views read row 0.
        m_joinedHelper = std::make_unique<MediaFileDataHelper>(m_model.GetJoinedItemUid(), m_model, m_presetStorage);
        endInsertRows();
        OnSelectAllFilesRequested(true);
        // Every row changes its ItemStateRole with the mode, here and when it is switched off.
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
    } else {
        // Runs while join mode is still on, so the indexes it makes agree with the rows the views
        // know.
        RestoreSelectedItemsState();
        beginRemoveRows(QModelIndex(), 0, 0);
        m_model.SetJoinModeEnabled(false);
        m_joinedHelper.reset();
        endRemoveRows();
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
    }
}

// Goes by uid, so reordering during join mode does no harm. An item added in the meantime is not
// in the saved selection and ends up unticked.
void MediaFileListModel::RestoreSelectedItemsState()
{
    // A copy, because each update notifies the engine and the walk must not depend on what that
    // does to m_items.
    for (auto uid : std::vector<std::uint32_t>(m_items)) {
        if (!HelperOf(uid))
            continue;
        const bool wasSelected =
            std::find(m_selectionBeforeJoin.begin(), m_selectionBeforeJoin.end(), uid) != m_selectionBeforeJoin.end();
        UpdateData(GetIndexByUid(uid), wasSelected, ItemSelectedRole);
    }
}

// Answered from the kept facts, whereas SetJoinModeEnabled also asks the engine before it
// switches.
bool MediaFileListModel::IsJoinPossible() const { return m_items.size() >= 2 && m_joinFacts.ValidCount() >= 2; }

bool MediaFileListModel::IsLosslessJoinPossible() const { return !m_items.empty() && m_joinFacts.AllowsLosslessJoin(); }

QModelIndex MediaFileListModel::GetJoinedFileIndex() const { return Shift() == 1 ? index(0, 0) : QModelIndex(); }

size_t MediaFileListModel::GetItemCount() const { return m_items.size(); }

// Adds up the ticked items that have an estimate. One guess makes the total a guess: (100, 200)
// and (0, 50) give (0, 250), whose zero lower bound IsSizeGuess recognises.
SizePair MediaFileListModel::GetTotalFileSize() const
{
    SizePair total(0, 0);
    bool guess = false;
    for (auto uid : m_items) {
        const auto* helper = HelperOf(uid);
        if (!helper || !helper->GetData(ItemSelectedRole).toBool())
            continue;
        const QVariant size = helper->GetData(OutputSizeRole);
        if (size.canConvert<SizePair>()) {
            total.first += size.value<SizePair>().first;
            total.second += size.value<SizePair>().second;
            guess = guess || IsSizeGuess(size.value<SizePair>());
        }
    }
    if (guess)
        total.first = 0;
    return total;
}

QModelIndex MediaFileListModel::GetIndexByUid(std::uint32_t uid) const
{
    const auto p = GetItemPosition(uid);
    return p < 0 ? QModelIndex() : index(Shift() + static_cast<int>(p), 0);
}

// Returns 0 for the joined row and for rows out of range; the callers here take 0 as no single
// item.
std::uint32_t MediaFileListModel::GetUidByIndex(size_t row) const
{
    const std::int64_t p = static_cast<std::int64_t>(row) - Shift();
    return p >= 0 && static_cast<std::size_t>(p) < m_items.size() ? m_items[static_cast<std::size_t>(p)] : 0;
}

std::uint32_t MediaFileListModel::GetUidByIndex(const QModelIndex& index) const
{
    return index.isValid() ? GetUidByIndex(static_cast<size_t>(index.row())) : 0;
}

// Every loaded file looks its row up a few times; a search of the whole list each time made a
// load of n files cost n^2. A remembered position is checked against the list before it is
// used, so inserts, removals and moves that shift rows need not tell it.
std::int64_t MediaFileListModel::GetItemPosition(std::uint32_t uid) const
{
    if (const auto hint = m_positionHints.find(uid); hint != m_positionHints.end())
        if (hint->second < m_items.size() && m_items[hint->second] == uid)
            return static_cast<std::int64_t>(hint->second);
    const auto it = std::find(m_items.begin(), m_items.end(), uid);
    // The uid has gone from the list, so its hint goes as well.
    if (it == m_items.end()) {
        m_positionHints.erase(uid);
        return -1;
    }
    // Keeps the hints in proportion to the list: with 10 items they are dropped once there are
    // more than 84. They are only a shortcut, so the cost is a few full searches.
    if (m_positionHints.size() > 2 * m_items.size() + 64)
        m_positionHints.clear();  // mostly rows long gone
    const auto position = static_cast<std::size_t>(it - m_items.begin());
    m_positionHints[uid] = position;
    return static_cast<std::int64_t>(position);
}

QModelIndex MediaFileListModel::InternalPositionToIndex(size_t position) const
{
    return index(Shift() + static_cast<int>(position), 0);
}

// Does not check the range: the joined row gives -1, and an invalid index gives -1 or, in join
// mode, -2. Callers have to test for a negative result.
std::int64_t MediaFileListModel::IndexToInternalPosition(const QModelIndex& index) const { return index.row() - Shift(); }

// The first item's row whatever is ticked; in join mode that is row 1.
QModelIndex MediaFileListModel::GetFirstSelectedIndex() const
{
    return m_items.empty() ? QModelIndex() : index(Shift(), 0);
}

// Gives folders and not file paths, one for each item with a source, so the same folder can appear
// several times.
std::vector<QString> MediaFileListModel::GetOutputPathsList() const
{
    std::vector<QString> folders;
    for (auto uid : m_items) {
        const auto item = m_model.GetItemByUid(uid);
        if (!item || item->GetSourcePath().empty())
            continue;
        folders.push_back(QString::fromStdString(item->GetOutputPath().parent_path().utf8string()));
    }
    return folders;
}

void MediaFileListModel::ShowEffectList(QPersistentModelIndex item, QWidget* requester)
{
    if (!item.isValid())
        return;
    const std::int64_t p = item.row() - Shift();
    if (p < 0 || static_cast<std::size_t>(p) >= m_items.size())
        return;
    m_effectListController->SetCurrentItem(m_model.GetItemByIndex(static_cast<std::size_t>(p)));
    m_effectListController->ShowEffectsList(requester);
    emit NeedToTrackEffectsClicked();
}

// Signals each row for the one role but works out the selection state and the total once at the
// end, not once per item.
void MediaFileListModel::OnSelectAllFilesRequested(bool selected)
{
    for (auto uid : std::vector<std::uint32_t>(m_items)) {
        const QModelIndex idx = GetIndexByUid(uid);
        setData(idx, selected, ItemSelectedRole);
        emit dataChanged(idx, idx, {ItemSelectedRole});
    }
    SelectionUpdate();
    emit TotalFileSizeChanged(0);
}

// Since setData emits nothing, the change is passed to the engine instead. The joined row and an
// invalid index are reported as uid 0.
void MediaFileListModel::UpdateData(QPersistentModelIndex index, QVariant value, int role)
{
    setData(index, value, role);
    const bool joinedRow = index.isValid() && Shift() == 1 && index.row() == 0;
    m_model.NotifyItemChanged(joinedRow || !index.isValid() ? 0 : GetUidByIndex(QModelIndex(index)));
    if (role == ItemSelectedRole)
        SelectionUpdate();
}

void MediaFileListModel::UpdateAllSelectedItems() { SelectionUpdate(); }

// The counts are the engine's, not those of m_items. An empty list reports false, as 0 of 0 would
// otherwise pass for all selected.
void MediaFileListModel::SelectionUpdate()
{
    const std::size_t count = m_model.GetItemCount();
    const std::size_t checked = m_model.GetCheckedItemsCount();
    emit SelectAllFiles(checked == count && count > 0);
    emit UpdateRemoveAllSelectedItemsEnabled(checked > 0);
}

// Fetches the helpers' items again for every row in the range, whichever roles changed. It must
// not emit dataChanged, which would call it again.
void MediaFileListModel::OnDataChanged(QModelIndex topLeft, QModelIndex bottomRight)
{
    for (int r = topLeft.row(); r <= bottomRight.row(); ++r) {
        const auto uid = data(index(r, 0), ItemUidRole).toUInt();
        if (auto* helper = HelperOf(uid)) {
            helper->Update();
            RefreshJoinFacts(uid);
        } else if (m_joinedHelper && uid == m_model.GetJoinedItemUid())
            m_joinedHelper->Update();
    }
}

// --- apply to all ---

MediaFileListModel::ApplyReport MediaFileListModel::SetDataForItem(int role, const QVariant& value)
{
    // Offers the value to every item, the one it came from included. A refusal is noted and does
    // not stop the rest.
    ApplyReport report;
    for (auto uid : std::vector<std::uint32_t>(m_items)) {
        auto* helper = HelperOf(uid);
        if (!helper)
            continue;
        (helper->SetData(role, value) ? report.accepted : report.refused).push_back(uid);
        // These notices go out for refusals too; which items took the value is told by the report
        // alone.
        if (role == SelectedAudioStreamsRole) {
            m_model.NotifyItemChanged(uid);
            emit AudiosIndexesChanged(uid);
        } else if (role == ApplySubtitlesToAllRole || role == ApplyBitrateToAllRole) {
            // Refreshes the helper and the rows in this model. A new bitrate is passed to the
            // engine as well.
            OnItemChanged(uid);
            if (role == ApplyBitrateToAllRole)
                m_model.NotifyItemChanged(uid);
        }
    }
    emit AppliedToAllReport(role, report.accepted, report.refused);
    return report;
}

// The positions mean little without the number of streams they were picked from, so both travel
// together. The closing signal is sent even if some items refused.
void MediaFileListModel::OnApplyAudioToAllRequested(uint32_t itemUid, QVector<int> indexes)
{
    const auto item = m_model.GetItemByUid(itemUid);
    if (!item)
        return;
    const size_t count = item->GetAudioStreamsInfo().size();
    SetDataForItem(SelectedAudioStreamsRole, QVariant::fromValue(AudioStreamsChoice(count, indexes)));
    emit AppliedAudioToAll();
}

void MediaFileListModel::OnApplySubtitlesToAllRequested(uint32_t itemUid)
{
    const auto item = m_model.GetItemByUid(itemUid);
    // An item without a subtitles manager has no choice to copy, so nothing is changed and no
    // signal is sent.
    if (!item || !item->GetSubtitlesManager())
        return;
    const auto* subtitles = item->GetSubtitlesManager();
    SetDataForItem(ApplySubtitlesToAllRole,
                   QVariant::fromValue(SubtitlesChoice(subtitles->GetCurrentIndexChecked(), subtitles->GetStreamCount())));
    emit AppliedSubtitlesToAll();
}

void MediaFileListModel::OnApplyBitrateToAllRequested(uint32_t itemUid)
{
    const auto item = m_model.GetItemByUid(itemUid);
    if (!item)
        return;
    const TrimmedPreset preset = item->GetTrimmedPreset();
    const std::string mode = preset.GetBitrateMode();
    if (mode.empty())
        return;
    // In VBR mode the quality value is copied to the other items, in the other modes the bitrate.
    const std::string tag =
        mode == Conf::IFormatCodec::TAG_BITRATE_MODE_VBR ? Conf::IFormatCodec::TAG_QUALITY : Conf::IFormatCodec::TAG_BITRATE;
    boost::optional<qint64> quality;
    if (const auto q = preset.GetVBRQuality())
        quality = *q;
    boost::optional<qint64> v;
    // Both settings are held in locals because FindChild returns pointers into them. The video
    // value wins and the audio value is used when there is none. A value of another type counts as
    // missing, and with neither found nothing is applied.
    const Core::Property video = preset.GetVideoSettings();
    const Core::Property audio = preset.GetAudioSettings();
    if (const auto* c = video.FindChild(tag); c && c->GetValueType() == Core::Property::ValueType::Int64)
        v = c->GetInt64();
    else if (const auto* a = audio.FindChild(tag); a && a->GetValueType() == Core::Property::ValueType::Int64)
        v = a->GetInt64();
    else
        return;
    SetDataForItem(ApplyBitrateToAllRole, QVariant::fromValue(BitrateChoice({mode, v}, quality)));
}

void MediaFileListModel::ApplyEffectToAllItems(uint32_t itemUid, std::vector<std::string> effectsGroup)
{
    // One class can stand for several effects in the interface. The watermark class gives two
    // pairs, one for the watermark and one for the captions, while transpose and flip both go
    // under rotation, so a group holding both gives two rotation pairs.
    TranscoderModel::EffectList pairs;
    for (const auto& classId : effectsGroup) {
        if (classId == Proc::SettingsWatermarkMixer::CLASS_ID) {
            pairs.emplace_back(classId, GUI_EFFECT_WATERMARK);
            pairs.emplace_back(classId, GUI_EFFECT_CAPTIONS);
        } else if (classId == Proc::SettingsEffectTranspose::CLASS_ID || classId == Proc::SettingsEffectFlip::CLASS_ID) {
            pairs.emplace_back(classId, GUI_EFFECT_ROTATE);
        } else {
            pairs.emplace_back(classId, std::string());
        }
    }
    m_model.ApplyEffectToAllItems(itemUid, pairs);
}

}  // namespace Tavrin
