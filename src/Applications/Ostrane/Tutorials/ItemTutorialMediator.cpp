/*
 * Keeps one help area in the help tree for the list row at the top of the view. Model events,
 * scrolling and list changes lead to Update, where FindRow either finds a fitting row and makes
 * sure its area is in the tree, or fails and the area is taken out. The table m_tooltips holds the
 * hints' targets, order and texts, and is read both when an area is built and when single hints
 * come and go with the join mode. m_currentUid tells whether the existing area still belongs to
 * the row found.
 */
#include "src/Applications/Ostrane/Tutorials/ItemTutorialMediator.h"

#include "HelpSystem/TooltipComponent.h"
#include "HelpSystem/TutorialAreaComponent.h"
#include "HelpSystem/TutorialIterator.h"
#include "Transcoder/ITranscoderModelEvent.h"
#include "Transcoder/TranscoderModel.h"
#include "Transcoder/TranscoderModelEventGUIAdapter.h"
#include "src/Applications/Ostrane/DragDropListView.h"
#include "src/Applications/Ostrane/MediaFileItemRole.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/DataItemWidget.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/RowPageBuilder.h"
#include "src/Applications/Ostrane/Tutorials/TutorialIds.h"
#include "src/Applications/Ostrane/Tutorials/TutorialTargets.h"
#include "src/Applications/Ostrane/Utils/LogicError.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <map>
#include <set>

namespace Tavrin::Converter {

namespace {

using Placement = GUI::PlacementUtils::Placement;

// One hint as the table describes it. The order field ranks it among its siblings, and text stays
// blank until UpdateTranslations fills it.
struct TooltipData {
    ID id;
    int order;
    std::vector<QString> objectNames;
    QMargins margins;
    Placement placement;
    QString text;
};

// Ordered as QString orders them.
const std::set<ID>& HiddenTooltipsInJoinMode()
{
    // Read by InitTutorial when it builds an area and by OnModelChanged when the mode switches, so
    // both agree on which hints to leave out.
    static const std::set<ID> ids{ID_ITEM_OUTPUT_NAME, ID_ITEM_SELECTION, ID_ITEM_SIZE_QUALITY};
    return ids;
}

// The second value is the rank AddTooltip sorts by. It must stay distinct and rising, or a hint
// put back later lands in another place than in a fresh area.
std::vector<TooltipData> MakeTooltipTable()
{
    const auto code = [](int value) { return static_cast<Placement>(value); };
    return {
        {ID_ITEM_SELECTION, 0, {QStringLiteral("selectItemCheckBox")}, QMargins(2, 2, 2, 2), code(1), {}},
        {ID_ITEM_PREVIEW, 1, {QStringLiteral("videoPreview")}, QMargins(-5, -5, -5, -5), code(16), {}},
        {ID_ITEM_INPUT_INFO, 2, {QStringLiteral("beforeConversionInfoFrame")}, QMargins(3, -5, 0, -5), code(1), {}},
        {ID_ITEM_OUTPUT_NAME, 3, {QStringLiteral("outputFileNameEditButton")}, QMargins(), code(1), {}},
        {ID_ITEM_SIZE_QUALITY, 4, {QStringLiteral("outputQualityWidget")}, QMargins(), code(1), {}},
        {ID_ITEM_EDITOR, 5, {QStringLiteral("editItemButton")}, QMargins(), code(1), {}},
    };
}

constexpr int kReadyStatus = 1;
constexpr Placement kAreaPlacement = static_cast<Placement>(40);

}  // namespace

class ItemTutorialMediator::Impl : public ITranscoderModelEvent {
public:
    Impl(TranscoderModel& model, DragDropListView* listView, std::shared_ptr<HelpSystem::TutorialComponent> parent,
         std::shared_ptr<HelpSystem::ITargetHighlighter> highlighter)
        : m_model(model),
          m_listView(listView),
          m_parent(std::move(parent)),
          m_highlighter(std::move(highlighter)),
          m_adapter(*this),
          m_joinMode(model.IsJoinModeEnabled()),
          m_tooltips(MakeTooltipTable())
    {
        // The list may be null. Nothing is watched then, and FindRow fails each time, so no area
        // appears.
        if (m_listView) {
            m_scrolled = QObject::connect(m_listView, &DragDropListView::Scrolled, &m_context, [this] { Update(); },
                                          Qt::DirectConnection);
            WatchRows(m_listView->model());
        }
        m_model.RegisterEventHandler(&m_adapter);
        // Fills the table's texts before the outer constructor calls Update, which may build the
        // first area from them.
        UpdateTranslations();
    }

    ~Impl() override
    {
        // Stops model events before the members they use are destroyed.
        m_model.UnregisterEventHandler(&m_adapter);
        QObject::disconnect(m_scrolled);
        for (const QMetaObject::Connection& connection : m_rowConnections)
            QObject::disconnect(connection);
    }

    void Update()
    {
        if (!FindRow())
            DeleteTutorial();
    }

    void Retranslate()
    {
        UpdateTranslations();
        HelpSystem::TutorialIterator::ForEachTreeNode(m_area, [this](const std::shared_ptr<HelpSystem::TutorialComponent>& node) {
            // The area node is visited too; the cast skips it. GetTooltipData does not throw here,
            // since the area's hints are made from table entries.
            if (auto* tooltip = qobject_cast<HelpSystem::TooltipComponent*>(node.get()))
                tooltip->SetText(GetTooltipData(tooltip->GetID()).text);
        });
    }

    // ITranscoderModelEvent, on the GUI thread through the adapter.
    void OnModelStatusChanged(std::uint32_t) override { OnModelChanged(); }
    void OnItemAdded(std::uint32_t) override { Update(); }
    void OnItemListAdded(const std::vector<std::uint32_t>&) override { Update(); }
    // The engine announces a switch of the join mode as a change of the joined item.
    void OnItemChanged(std::uint32_t uid) override
    {
        // Other items' changes are left to the list's own signals, which WatchRows follows.
        if (uid == m_model.GetJoinedItemUid())
            OnModelChanged();
    }
    void OnItemRemoved(std::uint32_t) override { Update(); }
    void OnAllTranscodingCompleted(bool, const std::vector<ioPath>&) override {}
    void OnAllTranscodingAborted(const std::vector<ioPath>&) override {}

private:
    // The list shows the engine's changes after the engine has told of them (a row turns
    // ready, the joined row comes and goes, the view lays its rows out later): the top row
    // is looked for again once the list has caught up, at most once per turn of the loop.
    void WatchRows(QAbstractItemModel* rows)
    {
        if (!rows)
            return;
        // Folds a burst of signals into one look. If five rowsInserted signals arrive in one turn
        // of the loop, the first queues the timer and the other four return at the flag.
        const auto later = [this] {
            if (m_updateQueued)
                return;
            m_updateQueued = true;
            QTimer::singleShot(0, &m_context, [this] {
                // Cleared before Update, so that a list change during the update can queue another
                // look.
                m_updateQueued = false;
                Update();
            });
        };
        m_rowConnections = {
            QObject::connect(rows, &QAbstractItemModel::rowsInserted, &m_context, later),
            QObject::connect(rows, &QAbstractItemModel::rowsRemoved, &m_context, later),
            QObject::connect(rows, &QAbstractItemModel::modelReset, &m_context, later),
            QObject::connect(rows, &QAbstractItemModel::layoutChanged, &m_context, later),
            QObject::connect(rows, &QAbstractItemModel::dataChanged, &m_context, later),
            // A row's main page may be done after the last change of its item.
            QObject::connect(&RowPageBuilder::Instance(), &RowPageBuilder::PageBuilt, &m_context, later),
        };
    }

    // Refreshes the row first, then adjusts the hints if the join mode has switched.
    void OnModelChanged()
    {
        const bool joinMode = m_model.IsJoinModeEnabled();
        const bool changed = joinMode != m_joinMode;
        // Stored before Update, because FindRow and InitTutorial read it to choose the row and its
        // hints.
        m_joinMode = joinMode;
        Update();
        if (!changed || !m_area)
            return;
        // If Update has just built a new area, it already fits the new mode: RemoveTooltip finds
        // nothing and AddTooltip returns at the hint that is there. The order of this set does not
        // matter, since AddTooltip finds the place by rank.
        for (const ID& id : HiddenTooltipsInJoinMode()) {
            if (m_joinMode)
                RemoveTooltip(id);
            else
                AddTooltip(GetTooltipData(id));
        }
    }

    // True when the top row in view carries the area.
    bool FindRow()
    {
        if (!m_listView || !m_listView->model() || m_listView->model()->rowCount() == 0)
            return false;
        // A point just inside the view's top left corner gives the topmost visible row, even when
        // it is partly scrolled out.
        QModelIndex index = m_listView->indexAt(QPoint(3, 3));
        if (!index.isValid())
            return false;
        // In join mode row 0 is the joined file's header.
        if (m_joinMode && index.row() == 0) {
            // The header has no hints of its own, so the first file below it is used. With no row
            // 1 the sibling is invalid and the area goes.
            index = index.sibling(1, index.column());
            if (!index.isValid())
                return false;
        }
        if (index.data(StatusRole).toInt() != kReadyStatus)
            return false;
        auto* widget = qobject_cast<DataItemWidget*>(m_listView->indexWidget(index));
        if (!widget || widget->IsSimpleMode())
            return false;
        // Set before InitTutorial, since AddTooltip looks for the hints' targets inside this
        // widget.
        m_rowWidget = widget;
        const std::uint32_t uid = index.data(ItemUidRole).toUInt();
        // Zero stands for "no area" in m_currentUid, so a row with that uid cannot be told from
        // none and is refused.
        if (uid == 0)
            return false;
        if (uid != m_currentUid) {
            // The old area goes first. DeleteTutorial also zeroes m_currentUid, so the new uid is
            // stored after it.
            DeleteTutorial();
            InitTutorial(widget);
            m_currentUid = uid;
        }
        // Position 0 puts the row's area ahead of the others in the parent. The check keeps
        // repeated updates of the same row from adding it twice.
        if (!m_parent->HasChild(m_area))
            m_parent->AddChild(m_area, 0);
        return true;
    }

    // May be called with no area, in which case it only resets the uid. With the uid at 0, the
    // next fitting row gets a new area, even if it is the same item.
    void DeleteTutorial()
    {
        if (m_area)
            m_parent->RemoveChild(m_area);
        m_area.reset();
        m_currentUid = 0;
    }

    void InitTutorial(QWidget* widget)
    {
        m_area = std::make_shared<HelpSystem::TutorialAreaComponent>(
            ID_ITEM_TUTORIAL, GUI::Target({widget}, QMargins()), m_highlighter, kAreaPlacement);
        for (const TooltipData& data : m_tooltips) {
            if (m_joinMode && HiddenTooltipsInJoinMode().count(data.id))
                continue;
            AddTooltip(data);
        }
    }

    // Inserts the hint before the first sibling of higher rank. With preview (1), source
    // information (2) and editor (5) present, the output name (3) gets position 2, just before the
    // editor. The position stays -1 when no sibling ranks higher, as in InitTutorial, which adds
    // in table order. A hint already present is left alone.
    void AddTooltip(const TooltipData& data)
    {
        int position = -1;
        for (int i = 0; i < m_area->GetChildCount(); ++i) {
            const ID id = m_area->GetChild(i)->GetID();
            if (id == data.id)
                return;
            if (position < 0 && GetTooltipData(id).order > data.order)
                position = i;
        }
        // The row widget may have been deleted by the list; the hint then gets an empty target.
        const GUI::Target target =
            m_rowWidget ? TargetByNames(m_rowWidget.data(), data.objectNames, data.margins) : GUI::Target();
        m_area->AddChild(std::make_shared<HelpSystem::TooltipComponent>(data.id, data.text, target, m_highlighter,
                                                                        data.placement),
                         position);
    }

    void RemoveTooltip(const ID& id)
    {
        for (int i = 0; i < m_area->GetChildCount(); ++i) {
            const auto child = m_area->GetChild(i);
            if (child->GetID() == id) {
                m_area->RemoveChild(child);
                // Leaves at once, because the removal shifts the indexes the loop runs on. An id
                // that is not in the area changes nothing.
                return;
            }
        }
    }

    // Returns a reference into the table, so that UpdateTranslations can write the text through
    // it. An id outside the table throws.
    TooltipData& GetTooltipData(const ID& id)
    {
        for (TooltipData& data : m_tooltips) {
            if (data.id == id)
                return data;
        }
        TAVRIN_THROW_LOGIC_ERROR("Invalid ID");
    }

    // Changes the table only. Hints already on screen get their new texts in Retranslate.
    void UpdateTranslations()
    {
        // The comment is passed as Qt's disambiguation and is part of the key a translation is
        // looked up by, so it is not free text.
        const auto t = [](const char* text, const char* comment = nullptr) {
            return QCoreApplication::translate("Tutorial", text, comment);
        };
        const std::map<ID, QString> texts{
            {ID_ITEM_SELECTION, t("Check files you want to convert.", "Подсказка в туториале для айтема")},
            {ID_ITEM_PREVIEW, t("Preview your audio and video files BEFORE and AFTER editing.")},
            {ID_ITEM_INPUT_INFO, t("Here you can find information about your file BEFORE conversion.")},
            {ID_ITEM_OUTPUT_NAME, t("To edit the output file name, click here.")},
            {ID_ITEM_SIZE_QUALITY, t("Optimize the size and quality of the output file.")},
            {ID_ITEM_EDITOR, t("Edit files before conversion.")},
        };
        for (const auto& [id, text] : texts)
            GetTooltipData(id).text = text;
    }

    TranscoderModel& m_model;
    // Turns null when the view is destroyed first, which FindRow checks.
    QPointer<DragDropListView> m_listView;
    std::shared_ptr<HelpSystem::TutorialComponent> m_parent;
    // Null while no row fits.
    std::shared_ptr<HelpSystem::TutorialComponent> m_area;
    std::shared_ptr<HelpSystem::ITargetHighlighter> m_highlighter;
    TranscoderModelEventGUIAdapter m_adapter;
    bool m_joinMode = false;
    QPointer<QWidget> m_rowWidget;
    // The item m_area was built for, or 0 without an area.
    std::uint32_t m_currentUid = 0;
    std::vector<TooltipData> m_tooltips;
    QMetaObject::Connection m_scrolled;
    std::vector<QMetaObject::Connection> m_rowConnections;
    bool m_updateQueued = false;
    // Context of the connections and queued calls, which go with this object.
    QObject m_context;
};

ItemTutorialMediator::ItemTutorialMediator(TranscoderModel& model, DragDropListView* listView,
                                           const std::shared_ptr<HelpSystem::TutorialComponent>& parent,
                                           const std::shared_ptr<HelpSystem::ITargetHighlighter>& highlighter)
    : m_impl(std::make_unique<Impl>(model, listView, parent, highlighter))
{
    // Covers items that are in the list before this object exists and will send no event.
    m_impl->Update();
}

ItemTutorialMediator::~ItemTutorialMediator() = default;

void ItemTutorialMediator::Retranslate() { m_impl->Retranslate(); }

}  // namespace Tavrin::Converter
