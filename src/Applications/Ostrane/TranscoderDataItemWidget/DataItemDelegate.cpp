/*
 * Gives the list view one live row widget per item, measures rows and disposes of closed ones. A
 * single template widget is measured and its size cached, until an event seen by the filter clears
 * it. createEditor() wires a new row to the list model and to this delegate, sets it to build in
 * steps, and only then lets it read its item. destroyEditor() cuts those connections and queues
 * the widget, and DeleteSlice() frees the queue within each turn's time budget, posting itself
 * again while widgets remain.
 */
#include "src/Applications/Ostrane/TranscoderDataItemWidget/DataItemDelegate.h"

#include "src/Applications/Ostrane/MediaFileItemRole.h"
#include "src/Applications/Ostrane/MediaListResources.h"
#include "src/Applications/Ostrane/MediaFileListModel.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/DataItemWidget.h"
#include "Util/PostedSlice.h"
#include "Util/TurnBudget.h"

#include <QEvent>

namespace Tavrin {

DataItemDelegate::DataItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent),
      m_sizeTemplate(std::make_unique<DataItemWidget>(QModelIndex(), nullptr)),
      m_deleteSlice(new Util::PostedSlice([this] { DeleteSlice(); }, this))
{
    InitMediaListResources();
    // The first row's main page took 40 ms and more, nearly all of it paid once per run.
    DataItemWidget(QModelIndex()).BuildMainPage();
    m_sizeTemplate->installEventFilter(this);
    connect(this, &DataItemDelegate::BlockingInterfaceSignal, this, [this](bool block) { m_blocked = block; });
}

// Defaulted here because the header only forward-declares DataItemWidget, and destroying the
// unique_ptr template needs the complete type.
DataItemDelegate::~DataItemDelegate() = default;

bool DataItemDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_sizeTemplate.get()) {
        switch (event->type()) {
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::LayoutRequest:
        case QEvent::Polish:
        case QEvent::ScreenChangeInternal:
            // A default QSize is invalid, which makes the next sizeHint() measure the template
            // again. The event itself is not consumed.
            m_rowSize = QSize();
            break;
        default:
            break;
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

QSize DataItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    if (!m_rowSize.isValid()) {
        // The style sheet fixes the row's height; it applies once the template is polished.
        m_sizeTemplate->ensurePolished();
        // The larger value wins in each dimension: a hint of 600x70 with a minimum of 0x84 gives
        // 600x84.
        m_rowSize = m_sizeTemplate->sizeHint().expandedTo(m_sizeTemplate->minimumSize());
    }
    QSize size = m_rowSize;
    const QVariant state = index.model() ? index.data(ItemStateRole) : QVariant();
    // The enum's own type is read without the converter registry's lock.
    int rowState = Normal;
    if (state.userType() == qMetaTypeId<MediaFileItemStates>())
        rowState = state.value<MediaFileItemStates>();
    else if (state.isValid())
        rowState = state.toInt();
    // A joined file stays in the model but takes no height; its widget hides itself for the same
    // state in DataItemWidget::Update().
    if (rowState == JoinedFile)
        size.setHeight(0);
    return size;
}

QWidget* DataItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* row = new DataItemWidget(index, parent);
    // The cast gives null when the view shows some other model; the row then still gets its
    // delegate connections, but none to a model.
    auto* model = qobject_cast<MediaFileListModel*>(const_cast<QAbstractItemModel*>(index.model()));
    auto* self = const_cast<DataItemDelegate*>(this);
    if (model) {
        connect(row, &DataItemWidget::ItemAboutToRemove, model,
                qOverload<QPersistentModelIndex>(&MediaFileListModel::RemoveItem));
        connect(row, &DataItemWidget::EffectListRequested, model, &MediaFileListModel::ShowEffectList);
        connect(row, &DataItemWidget::DataEdited, model, &MediaFileListModel::UpdateData);
        connect(row, &DataItemWidget::ShowPlayer, model, &MediaFileListModel::ShowPlayer);
        connect(row, &DataItemWidget::ShowEditor, model, &MediaFileListModel::ShowEditor);
        connect(row, &DataItemWidget::OpenAudioEditor, model, &MediaFileListModel::OpenAudioEditor);
        connect(row, &DataItemWidget::PausePlayback, model, &MediaFileListModel::PausePlayback);
        connect(row, &DataItemWidget::ApplyAudioToAllRequested, model, &MediaFileListModel::OnApplyAudioToAllRequested);
        connect(row, &DataItemWidget::ApplySubtitlesToAllRequested, model,
                &MediaFileListModel::OnApplySubtitlesToAllRequested);
        if (m_relayedModel != model) {
            // Once per model, however many rows are made.
            connect(self, &DataItemDelegate::ApplyBitrateToAllRequested, model,
                    &MediaFileListModel::OnApplyBitrateToAllRequested, Qt::UniqueConnection);
            connect(self, &DataItemDelegate::SelectAllFiles, model, &MediaFileListModel::OnSelectAllFilesRequested,
                    Qt::UniqueConnection);
            m_relayedModel = model;
        }
    }
    connect(row, &DataItemWidget::ItemQualityEditorRequested, self, &DataItemDelegate::ItemQualityEditorRequested);
    connect(row, &DataItemWidget::OutputPathEditorRequested, self, &DataItemDelegate::OutputPathEditorRequested);
    connect(row, &DataItemWidget::OpenAccelerationSettingsRequested, self,
            &DataItemDelegate::OpenAccelerationSettingsRequested);
    connect(row, &DataItemWidget::AccelerationAvailableChanged, self, &DataItemDelegate::AccelerationAvailableChanged);
    connect(row, &DataItemWidget::ExtractSubtitles, self, &DataItemDelegate::ExtractSubtitles);
    // The row sends its index, the delegate's listeners want a uid. An index whose row has gone
    // yields an empty variant and so uid 0.
    connect(row, &DataItemWidget::ItemSelectionChanged, self, [self](const QPersistentModelIndex& i) {
        emit self->ItemSelected(static_cast<uint32_t>(i.data(ItemUidRole).toInt()));
    });
    connect(self, &DataItemDelegate::BlockingInterfaceSignal, row, &DataItemWidget::OnBlockInterface);
    connect(self, &DataItemDelegate::ThemeChanged, row, &DataItemWidget::OnThemeChanged);
    connect(self, &DataItemDelegate::NeedToUpdateItem, row, &DataItemWidget::UpdateWidgetByUid);
    // In a list the main page is built in steps, so a thousand rows loading never hold the
    // window for long.
    row->SetBuildInSteps(true);
    row->Update();
    // The blocking signal was sent before this row existed, so the remembered state has to be
    // applied by hand.
    if (m_blocked)
        row->OnBlockInterface(true);
    return row;
}

void DataItemDelegate::destroyEditor(QWidget* editor, const QModelIndex&) const
{
    // The row is gone: nothing may reach its widget in the turns it still lives.
    editor->disconnect();
    // The line above stops what the row sends; this one stops what the delegate's signals, such as
    // ThemeChanged, would still deliver to it.
    disconnect(this, nullptr, editor, nullptr);
    // Held by QPointer because the row keeps its parent: if the parent deletes it first, the entry
    // turns null and the later delete does nothing.
    m_doomed.emplace_back(editor);
    m_deleteSlice->Schedule(Util::TurnBudget::LowPriority());
}

void DataItemDelegate::DeleteSlice()
{
    // When the budget refuses this turn, nothing is deleted and the slice is posted again, so the
    // queue is not left waiting for the next destroyEditor().
    if (!Util::TurnBudget::Start()) {
        m_deleteSlice->Schedule(Util::TurnBudget::NormalPriority());
        return;
    }
    // A row takes milliseconds to delete: one that would overrun a half-spent pass waits for
    // the start of the next (a pass with nothing done yet always takes one).
    while (!m_doomed.empty() && Util::TurnBudget::Fits(m_deleteCost.Get())) {
        const auto start = Util::TurnBudget::Clock::now();
        delete m_doomed.front().data();
        m_doomed.pop_front();
        // The measured time feeds the typical cost that the loop condition checks before it takes
        // another row.
        m_deleteCost.Add(Util::TurnBudget::Clock::now() - start);
    }
    if (!m_doomed.empty())
        m_deleteSlice->Schedule(Util::TurnBudget::FirstPriority());
}

void DataItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // The index is only checked here; the row reads its data through the index it was created
    // with.
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || !index.model())
        return;
    if (auto* row = qobject_cast<DataItemWidget*>(editor))
        row->Update();
}

void DataItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

}  // namespace Tavrin
