/*
 * Drives the presets panel: it switches pages, opens the pop-ups and turns clicks into one current
 * preset that is announced by signal. A click on a group tile emits GroupItemActivated;
 * ShowPresetGroup fills the pop-up, and a click on a row there reaches OnPresetItemActivated,
 * which looks the id up in the store and replaces the current-preset item. Page index, tab button
 * id and group type are used as the same number, so their orders must agree. Initialize has to
 * supply the store before presets can be looked up.
 */
#include "src/Applications/Ostrane/Presets/PresetsWidget.h"

#include "Core/Exception.h"
#include "Gui/StyleHelpers.h"
#include "src/Applications/Ostrane/Presets/AccelerationCapabilitiesHandler.h"
#include "GuiUtil/WidgetUtils.h"
#include "src/Applications/Ostrane/Presets/InGroupItem.h"
#include "src/Applications/Ostrane/Presets/InGroupItemDelegate.h"
#include "src/Applications/Ostrane/Presets/PresetItemDelegate.h"
#include "src/Applications/Ostrane/Presets/PresetPictures.h"
#include "src/Applications/Ostrane/Presets/PresetsListEventFilters.h"
#include "src/Applications/Ostrane/Presets/Ui_PresetsWidget.h"
#include "src/Applications/Ostrane/Statistics/MainWindowStatisticsHandler.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCursor>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <stdexcept>

namespace Tavrin {

namespace {

// The height cap is five rows plus two pixels, 5 * 80 + 2 = 402, so change the row height and the
// cap together.
constexpr int kPopupWidth = 604;
constexpr int kPopupRowHeight = 80;
constexpr int kPopupMaxHeight = 402;
constexpr int kTileWidth = 128;
constexpr int kTileHeight = 155;

Converter::MainWindowStatisticsHandler& Statistics() { return Converter::MainWindowStatisticsHandler::GetInstance(); }

std::string IdOf(const QListWidgetItem* item)
{
    return item->data(IPresetsWidget::PresetIdRole).toString().toStdString();
}

}  // namespace

// The steps build on each other: setupUi makes the lists that m_pageLists collects, and both
// pop-ups must exist before SetDisplayMode, because it calls ClearSelection, which touches them.
PresetsWidget::PresetsWidget(QWidget* parent)
    : QWidget(parent),
      m_ui(std::make_unique<Ui_PresetsWidget>()),
      // Owned by the pointer alone: a Qt parent as well would delete it twice.
      m_badges(std::make_shared<AccelerationCapabilitiesHandler>(nullptr))
{
    InitPresetPictures();
    m_ui->setupUi(this);
    // Same order as the pages in the stack, because GetCurrentListWidget uses the page index to
    // pick the list from here.
    m_pageLists = {m_ui->featuredListWidget, m_ui->devicesListWidget, m_ui->videoListWidget,
                   m_ui->audioListWidget,    m_ui->imagesListWidget,  m_ui->usersListWidget};

    m_tabButtons = new QButtonGroup(this);
    m_tabButtons->addButton(m_ui->featuredTabButton, Featured);
    m_tabButtons->addButton(m_ui->devicesTabButton, Devices);
    m_tabButtons->addButton(m_ui->videoTabButton, Video);
    m_tabButtons->addButton(m_ui->audioTabButton, Audio);
    m_tabButtons->addButton(m_ui->imagesTabButton, Images);
    m_tabButtons->addButton(m_ui->usersTabButton, UserPresets);
    connect(m_tabButtons, &QButtonGroup::idClicked, this, &PresetsWidget::OnTabGroupClicked);

    // The two pop-ups: their own top-level windows above the tiles.
    m_popupPresetsList = new QListWidget(this);
    m_popupPresetsList->setWindowFlags(Qt::Popup);
    m_popupPresetsList->setObjectName(QStringLiteral("m_popupPresetsList"));
    m_popupPresetsList->setMouseTracking(true);
    m_popupPresetsList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_popupPresetsList->viewport()->setAttribute(Qt::WA_Hover);
    m_searchPresetsList = new QListWidget(this);
    m_searchPresetsList->setWindowFlags(Qt::Popup);
    m_searchPresetsList->setObjectName(QStringLiteral("m_searchPresetsList"));
    m_searchPresetsList->setAttribute(Qt::WA_ShowWithoutActivating);
    m_searchPresetsList->setAttribute(Qt::WA_Hover);
    m_searchPresetsList->viewport()->setAttribute(Qt::WA_Hover);

    // Every list that shows tiles takes the badges anew when the capabilities change.
    m_badges->SetUpdateList(m_pageLists + QList<QListWidget*>{m_popupPresetsList, m_searchPresetsList});

    auto* clickOutside = new GroupListEventFilter(m_popupPresetsList);
    m_popupPresetsList->installEventFilter(clickOutside);
    m_searchPresetsList->installEventFilter(clickOutside);
    // The featured and users pages are left out: this filter swallows context-menu requests, and
    // those two pages need theirs for the menu connected below.
    auto* hideFilter = m_hideFilter = new PresetsListEventFilter(this);
    for (QListWidget* list : {m_ui->devicesListWidget, m_ui->videoListWidget, m_ui->audioListWidget,
                              m_ui->imagesListWidget, m_popupPresetsList, m_searchPresetsList})
        list->installEventFilter(hideFilter);
    connect(clickOutside, &GroupListEventFilter::mouseClickedOutside, this, &PresetsWidget::OnMouseClickedOutside);
    connect(clickOutside, &GroupListEventFilter::mouseClickedOutside, this, &PresetsWidget::ClearSelection);
    connect(hideFilter, &PresetsListEventFilter::mouseRightButtonClicked, this, &PresetsWidget::ClearSelection);
    connect(hideFilter, &PresetsListEventFilter::hided, this, &PresetsWidget::ClearSelection);

    for (QListWidget* list : {m_ui->featuredListWidget, m_ui->usersListWidget}) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QListWidget::customContextMenuRequested, this, &PresetsWidget::OnShowItemContextMenu);
    }
    for (QListWidget* list : {m_searchPresetsList, m_popupPresetsList, m_ui->featuredListWidget, m_ui->usersListWidget})
        connect(list, &QListWidget::itemClicked, this, &PresetsWidget::OnPresetItemActivated);
    for (QListWidget* list : {m_ui->devicesListWidget, m_ui->videoListWidget, m_ui->audioListWidget, m_ui->imagesListWidget})
        connect(list, &QListWidget::itemClicked, this, &PresetsWidget::OnGroupItemActivated);
    connect(m_ui->clearSearchButton, &QPushButton::clicked, m_ui->search, &QLineEdit::clear);

    // One delegate serves all six pages, so a spacing set on it later holds for each of them.
    m_tilePainter = new PresetItemDelegate(this);
    m_tilePainter->SetItemSize(kTileWidth, kTileHeight);
    for (QListWidget* list : m_pageLists) {
        list->setItemDelegate(m_tilePainter);
        list->setAttribute(Qt::WA_Hover);
    }

    connect(m_ui->search, &QLineEdit::returnPressed, this, &PresetsWidget::OnSearchButtonClicked);
    connect(m_ui->scrollLeftButton, &QPushButton::clicked, this, &PresetsWidget::ScrollLeft);
    connect(m_ui->scrollRightButton, &QPushButton::clicked, this, &PresetsWidget::ScrollRight);
    connect(m_ui->deviceDetectButton, &QPushButton::clicked, this, [this] { emit DeviceDetectButtonClicked(true); });

    SetDisplayMode(Featured);
    // A starting state set by hand, over what SetDisplayMode worked out from empty lists; the next
    // UpdateScrollButtonsEnabled replaces it.
    m_ui->scrollLeftButton->setEnabled(false);
    m_ui->scrollRightButton->setEnabled(true);
    SetDetectButtonToolTip();

    Util::RemoveMacFocusBorder(m_ui->search);
    for (QListWidget* list : m_pageLists)
        Util::RemoveMacFocusBorder(list);
    GUI::RoundWidgetCorners(this);
    m_ui->deviceDetectButton->setFocusPolicy(Qt::NoFocus);
    m_ui->clearSearchButton->setFocusPolicy(Qt::NoFocus);
}

// Members such as m_ui and m_pageLists are destroyed before QWidget's destructor deletes the child
// lists, and ClearSelection uses both. Deleting the filter also drops its connections.
PresetsWidget::~PresetsWidget()
{
    // The base destructor hides the lists; their hide reports must not reach a panel that is gone.
    delete m_hideFilter;
}

void PresetsWidget::Initialize(ClientAPI::PresetStoragePtr storage)
{
    if (!storage)
        BOOST_THROW_EXCEPTION(boost::enable_error_info(std::invalid_argument("Preset storage is not set"))
                              << ErrorCallStack(Core::StackDebugInfo::Descr()));
    m_store = std::move(storage);
    // The callback holds the handler weakly, so the item creator does not keep it alive; once the
    // handler is gone, new items are left as they are.
    std::weak_ptr<AccelerationCapabilitiesHandler> badges = m_badges;
    m_itemCreator.SetAccelerationHandler([badges](QListWidgetItem* item) {
        if (const auto handler = badges.lock())
            handler->UpdateAdditionalIconRoleForItem(item);
    });
}

void PresetsWidget::SetDetectButtonToolTip()
{
    m_ui->deviceDetectButton->setToolTip(tr("Connect your SmartPhone or Tablet to USB and click here to autodetect the "
                                            "best conversion settings for this device."));
}

QListWidget* PresetsWidget::GetListWidgetByGroup(PresetGroupType group)
{
    return group <= TypeUserPresets ? m_pageLists.at(static_cast<int>(group)) : nullptr;
}

// The stack reports -1 when it has no page, which the range check catches. Some callers ignore the
// result: m_displayMode is updated nowhere else.
QListWidget* PresetsWidget::GetCurrentListWidget()
{
    const int page = m_ui->stackedWidget->currentIndex();
    if (page < 0 || page >= m_pageLists.size())
        BOOST_THROW_EXCEPTION(boost::enable_error_info(std::logic_error("Unhandled case"))
                              << ErrorCallStack(Core::StackDebugInfo::Descr()));
    m_displayMode = page;
    return m_pageLists.at(page);
}

QListWidgetItem* PresetsWidget::FindItemForPreset(QListWidget* list, const std::string& value, DisplayRole role) const
{
    if (!list)
        return nullptr;
    const QString wanted = QString::fromStdString(value);
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        // An item without this role gives an invalid variant, whose text is empty; the validity
        // check stops it from matching an empty search value.
        const QVariant data = item->data(role);
        if (data.isValid() && data.toString() == wanted)
            return item;
    }
    return nullptr;
}

// The old page is dealt with first: GetCurrentListWidget follows the stack, so after
// setCurrentIndex it would no longer return that page's list. The disconnect also stops
// connections from piling up when the same page is set twice.
void PresetsWidget::SetDisplayMode(DisplayMode mode)
{
    disconnect(GetCurrentListWidget()->horizontalScrollBar(), &QScrollBar::valueChanged, this,
               &PresetsWidget::UpdateScrollButtonsEnabled);
    m_ui->scrollLeftButton->setVisible(true);
    m_ui->scrollRightButton->setVisible(true);
    ClearSelection();
    // An empty users page falls back to Featured. The tab button is looked up by this final page,
    // so it matches what is shown.
    int page = mode;
    if (page == UserPresets && m_ui->usersListWidget->count() == 0)
        page = Featured;
    m_ui->stackedWidget->setCurrentIndex(page);
    UpdateScrollButtonsEnabled();
    connect(GetCurrentListWidget()->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &PresetsWidget::UpdateScrollButtonsEnabled);
    if (QAbstractButton* button = m_tabButtons->button(page))
        button->setChecked(true);
}

void PresetsWidget::OnTabGroupClicked(int tab)
{
    Statistics().OnTabGroupClicked(tab);
    emit TabIndexChanged(tab);
    emit DevicesTabClicked(tab);
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while all are cleared. SetDisplayMode then checks the right one.
    m_tabButtons->setExclusive(false);
    for (QAbstractButton* button : m_tabButtons->buttons())
        button->setChecked(false);
    m_tabButtons->setExclusive(true);
    SetDisplayMode(static_cast<DisplayMode>(tab));
    UpdateSelectedPreset();
}

void PresetsWidget::UpdateUserPresetsTab()
{
    const bool any = m_ui->usersListWidget->count() > 0;
    m_ui->usersTabButton->setVisible(any);
    m_ui->usersListWidget->setVisible(any);
    m_ui->usersListWidget->doItemsLayout();
}

// Equal ends of the range mean that all tiles fit, and both buttons go off. With a range of 0 to
// 300, value 0 enables only the right button, 300 only the left.
void PresetsWidget::UpdateScrollButtonsEnabled()
{
    const QScrollBar* bar = GetCurrentListWidget()->horizontalScrollBar();
    const bool scrolls = bar->minimum() != bar->maximum();
    m_ui->scrollLeftButton->setEnabled(scrolls && bar->value() != bar->minimum());
    m_ui->scrollRightButton->setEnabled(scrolls && bar->value() != bar->maximum());
}

// The page lists hide their scroll bars, but a hidden bar still holds the position. When its value
// changes, the connection made in SetDisplayMode updates the buttons.
void PresetsWidget::ScrollLeft() { GetCurrentListWidget()->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub); }

void PresetsWidget::ScrollRight() { GetCurrentListWidget()->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); }

void PresetsWidget::SetState(Qt::WindowStates state) { m_windowState = state; }

// Returns every page to its first tile and, in a maximized window, shares out the width left over.
// At 1000 pixels, 1000 / 128 = 7 tiles leave 104, and 104 / 7 gives a spacing of 14. Below 128 the
// tile count would be 0, hence the guard before the division. The second layout applies the new
// spacing.
void PresetsWidget::RefreshPresetsList()
{
    auto relayout = [this] {
        for (QListWidget* list : m_pageLists) {
            if (list->count() > 0)
                list->scrollToItem(list->item(0));
            list->doItemsLayout();
        }
    };
    relayout();
    int spacing = 0;
    if (m_windowState == Qt::WindowMaximized) {
        const int width = GetCurrentListWidget()->width();
        // Narrower than one tile: the tiles stay as they are.
        if (width >= kTileWidth)
            spacing = (width % kTileWidth) / (width / kTileWidth);
    }
    m_tilePainter->SetItemSpacing(spacing);
    relayout();
    UpdateScrollButtonsEnabled();
}

void PresetsWidget::resizeEvent(QResizeEvent* event)
{
    RefreshPresetsList();
    QWidget::resizeEvent(event);
}

void PresetsWidget::OnPresetItemActivated(QListWidgetItem* item)
{
    if (!item || !item->data(PresetIdRole).isValid())
        return;
    // Hiding also triggers ClearSelection through the hide filter. The item stays in its list, so
    // it can still be read below.
    if (item->listWidget() == m_popupPresetsList || item->listWidget() == m_searchPresetsList)
        item->listWidget()->hide();
    if (QListWidgetItem* current = GetCurrentListWidget()->currentItem())
        current->setData(Qt::CheckStateRole, 0);
    const std::string id = IdOf(item);
    const Conf::IPresetPtr preset = m_store ? m_store->GetPreset(id) : nullptr;
    GetCurrentListWidget();
    SetCurrentPreset(preset, static_cast<PresetGroupType>(m_displayMode));
    emit PresetIsChosen();
    Statistics().OnCurrentPresetChanged(id);
}

// The check state tells whether a group tile is open: 2 is open, 0 is closed. A click on a closed
// tile sets 2 and asks for the pop-up by signal; a click on the remembered tile at 2 hides the
// pop-up and sets 0. ClearSelection remembers the page's current tile with 0, so the next click
// opens it again.
void PresetsWidget::OnGroupItemActivated(QListWidgetItem* tile)
{
    if (!tile)
        return;
    if (tile == m_lastGroupItem) {
        if (tile->data(Qt::CheckStateRole).toInt() == 2) {
            m_popupPresetsList->hide();
            tile->setData(Qt::CheckStateRole, 0);
            tile->setSelected(false);
        } else {
            tile->setData(Qt::CheckStateRole, 2);
            emit GroupItemActivated(tile);
        }
    } else {
        m_lastGroupItem = tile;
        tile->setData(Qt::CheckStateRole, 2);
        emit GroupItemActivated(tile);
    }
    Statistics().OnCurrentPresetGroupChanged(tile->data(GroupNameRole).toString().toStdString());
}

// Expects a preset that is not null, which both callers check. The new item is complete before the
// move deletes the old one, and the signal comes last, so listeners get the new item.
void PresetsWidget::ReplaceCurrentPresetItem(const Conf::IPresetPtr& preset, PresetGroupType group)
{
    const std::string name = m_store ? m_store->LocalizedName(preset) : preset->GetName();
    std::unique_ptr<QListWidgetItem> item(m_itemCreator.CreatePresetItem(preset, name, group));
    m_currentPresetItem = std::move(item);
    emit CurrentPresetChanged(m_currentPresetItem.get());
}

// A null preset leaves the current one in place and sends no signal. GetCurrentListWidget is
// called to bring m_displayMode up to date.
void PresetsWidget::SetCurrentPreset(Conf::IPresetPtr preset, PresetGroupType group)
{
    if (!preset)
        return;
    GetCurrentListWidget();
    emit TabIndexChanged(m_displayMode);
    ReplaceCurrentPresetItem(preset, group);
}

// Unlike SetCurrentPreset, it reports no tab and passes TypeNoGroup instead of a page's group.
void PresetsWidget::CreateDevicePresetItem(Conf::IPresetPtr preset)
{
    if (!preset)
        return;
    ReplaceCurrentPresetItem(preset, TypeNoGroup);
}

// The item got its localized name when it was made, so a new language needs a new item. Going
// through SetCurrentPreset also emits TabIndexChanged and CurrentPresetChanged.
void PresetsWidget::RetranslateCurrentPreset()
{
    if (!m_currentPresetItem || !m_currentPresetItem->data(PresetIdRole).isValid() || !m_store)
        return;
    const Conf::IPresetPtr preset = m_store->GetPreset(IdOf(m_currentPresetItem.get()));
    SetCurrentPreset(preset, static_cast<PresetGroupType>(m_currentPresetItem->data(PresetGroupTypeRole).toInt()));
}

// Searches only the page shown; a preset that is not there leaves the selection unchanged.
// setCurrentItem does not emit itemClicked, so the preset is not chosen again.
void PresetsWidget::SetSelectedPreset(const Conf::IPresetPtr& preset)
{
    if (!preset)
        return;
    QListWidget* list = GetCurrentListWidget();
    if (QListWidgetItem* item = FindItemForPreset(list, preset->GetId(), PresetIdRole))
        list->setCurrentItem(item);
}

void PresetsWidget::UpdateSelectedPreset()
{
    if (!m_store || !m_currentPresetItem)
        return;
    SetSelectedPreset(m_store->GetPreset(IdOf(m_currentPresetItem.get())));
}

// clearSelection keeps a list's current item, so that item can still be remembered and marked
// closed. Without a current item m_lastGroupItem becomes null, and the next tile clicked counts as
// a new one.
void PresetsWidget::ClearSelection()
{
    for (QListWidget* list : m_pageLists)
        list->clearSelection();
    m_lastGroupItem = GetCurrentListWidget()->currentItem();
    if (m_lastGroupItem)
        m_lastGroupItem->setData(Qt::CheckStateRole, 0);
    m_popupPresetsList->clearSelection();
    m_searchPresetsList->clearSelection();
}

// Moves the mark from the remembered tile to the new one; a missing list or tile is skipped. A
// repeated tag returns early, so after the tiles are rebuilt ResetPreviousPresetGroupNameAndType
// must come first, or the new tile stays unmarked.
void PresetsWidget::SetPresetGroupSelected(const std::string& tag, const PresetGroupType& group)
{
    if (tag == m_markedGroupTag)
        return;
    if (QListWidgetItem* old = FindItemForPreset(GetListWidgetByGroup(m_markedGroupType), m_markedGroupTag, GroupNameRole))
        old->setData(GroupSelectedRole, false);
    if (QListWidgetItem* tile = FindItemForPreset(GetListWidgetByGroup(group), tag, GroupNameRole))
        tile->setData(GroupSelectedRole, true);
    m_markedGroupTag = tag;
    m_markedGroupType = group;
}

void PresetsWidget::ResetPreviousPresetGroupNameAndType()
{
    m_markedGroupTag.clear();
    m_markedGroupType = TypeNoGroup;
}

void PresetsWidget::SetLastUsedPresetsList(std::vector<std::string> ids) { m_protectedPresetIds = std::move(ids); }

void PresetsWidget::ShowDeviceNotFoundTooltip()
{
    // A detection the user asked for says when it found nothing (also when the bus could not be read).
    QWidget* button = m_ui->deviceDetectButton;
    QToolTip::showText(button->mapToGlobal(QPoint(0, button->height())),
                       tr("No device was detected. Connect your device to USB, unlock it and try again."), button,
                       QRect(), 6000);
}

void PresetsWidget::ShowPresetGroup(const std::vector<std::string>& presetIds, const QRect& tileRect)
{
    m_popupPresetsList->clear();
    for (const std::string& id : presetIds) {
        const Conf::IPresetPtr preset = m_store ? m_store->GetPreset(id) : nullptr;
        if (!preset)
            continue;
        auto* row = new InGroupItem(this);
        // Called to refresh m_displayMode, whose page number then serves as the group type, capped
        // at TypeNoGroup.
        GetCurrentListWidget();
        const auto group = static_cast<PresetGroupType>(std::min(m_displayMode, static_cast<int>(TypeNoGroup)));
        QListWidgetItem* item = m_itemCreator.CreatePresetItem(preset, m_store->LocalizedName(preset), group);
        // The row widget lies over the item and gets the icon itself, so the item's own text and
        // icon are emptied.
        item->setData(Qt::DisplayRole, QString());
        item->setData(Qt::DecorationRole, QIcon());
        row->SetGroupItem(item);
        row->SetPresetIcon(m_itemCreator.PresetIcon(preset, {}, {}));
        // The item has to be in the list first, since setItemWidget finds it by its index there.
        // The list then owns item and row.
        m_popupPresetsList->addItem(item);
        if (row->sizeHint().isValid())
            item->setSizeHint(row->sizeHint());
        m_popupPresetsList->setItemWidget(item, row);
    }
    if (m_searchPresetsList->isVisible())
        m_searchPresetsList->hide();

    QListWidget* page = GetCurrentListWidget();
    const QRect screen = this->screen()->geometry();
    // QRect::right() is the last column inside, hence the + 1. On a screen from 0 to 1919, a tile
    // 128 wide at x = 1400 gives 1400 + 604 = 2004, past 1920, so the pop-up is aligned to the
    // tile's right edge: 1527 - 604 = 923.
    const int screenRight = screen.right() + 1;
    const QPoint topLeft = page->mapToGlobal(tileRect.topLeft());

    m_groupRowPainter = new InGroupItemDelegate(presetIds.size() >= 6, this);
    m_popupPresetsList->setItemDelegate(m_groupRowPainter);

    const int rows = m_popupPresetsList->count();
    // Three rows give 242 pixels and five give 402; from six on the height stays 402 and the list
    // scrolls.
    const int height = rows < 6 ? kPopupRowHeight * rows + 2 : kPopupMaxHeight;
    if (topLeft.x() + kPopupWidth >= screenRight) {
        const QPoint topRight = page->mapToGlobal(tileRect.topRight());
        m_popupPresetsList->setGeometry(topRight.x() - kPopupWidth, topRight.y() - height, kPopupWidth, height);
    } else {
        m_popupPresetsList->setGeometry(topLeft.x(), topLeft.y() - height, kPopupWidth, height);
    }
    // The pop-up stands above the tile, so starting at the end shows the rows nearest to it.
    m_popupPresetsList->scrollToBottom();
    m_popupPresetsList->doItemsLayout();
    m_popupPresetsList->show();
}

void PresetsWidget::OnSearchButtonClicked()
{
    // Every string contains the empty one, so an empty search would match all rows.
    const QString text = m_ui->search->text();
    if (text.isEmpty())
        return;
    ShowSearchList(text);
    Statistics().OnPresetSearched(text.toStdString());
}

// Rows are hidden, not removed, so each search tests the full list again. The pop-up keeps its
// full height however few rows match.
void PresetsWidget::ShowSearchList(const QString& text)
{
    int hidden = 0;
    for (int row = 0; row < m_searchPresetsList->count(); ++row) {
        QListWidgetItem* item = m_searchPresetsList->item(row);
        const bool match = item->data(PresetNameRole).toString().contains(text, Qt::CaseInsensitive) ||
            item->data(FormatNameRole).toString().contains(text, Qt::CaseInsensitive);
        item->setHidden(!match);
        if (!match)
            ++hidden;
    }
    const QRect screen = this->screen()->geometry();
    const int screenRight = screen.right() + 1;
    const QPoint topLeft = m_ui->search->mapToGlobal(QPoint(0, 0));
    if (topLeft.x() + kPopupWidth >= screenRight) {
        const QPoint topRight = m_ui->search->mapToGlobal(QPoint(m_ui->search->width() - 1, 0));
        m_searchPresetsList->setGeometry(topRight.x() - kPopupWidth, topRight.y() - kPopupMaxHeight, kPopupWidth,
                                         kPopupMaxHeight);
    } else {
        m_searchPresetsList->setGeometry(topLeft.x(), topLeft.y() - kPopupMaxHeight, kPopupWidth, kPopupMaxHeight);
    }
    // An empty list takes the hiding branch too, as 0 < 0 is false.
    if (hidden < m_searchPresetsList->count())
        m_searchPresetsList->show();
    else
        m_searchPresetsList->hide();
}

void PresetsWidget::OnMouseClickedOutside()
{
    m_popupPresetsList->hide();
    m_searchPresetsList->hide();
    QListWidget* page = GetCurrentListWidget();
    // With the pointer over the page, this method leaves the tiles' check states alone; anywhere
    // else it sets them all to closed.
    if (page->rect().contains(page->mapFromGlobal(QCursor::pos())))
        return;
    for (int row = 0; row < page->count(); ++row)
        page->item(row)->setData(Qt::CheckStateRole, 0);
}

// The position is in viewport coordinates, as is visualItemRect, so the menu is mapped from the
// viewport too. It opens only on an item that is both current and selected.
void PresetsWidget::OnShowItemContextMenu(QPoint pos)
{
    QMenu menu;
    menu.setObjectName(QStringLiteral("presetItemContextMenu"));
    QListWidget* list = GetCurrentListWidget();
    QListWidgetItem* item = list->currentItem();
    if (!item || !item->isSelected() || !list->visualItemRect(item).contains(pos))
        return;
    // Captured by value, because menu.exec runs an event loop in which the list and its items can
    // change.
    const std::string id = IdOf(item);
    QAction* remove = new QAction(tr("Remove"), &menu);
    connect(remove, &QAction::triggered, this, [this, id] { emit RemoveFromFeaturedClicked(id); });
    QAction* del = new QAction(tr("Delete"), &menu);
    connect(del, &QAction::triggered, this, &PresetsWidget::OnDeletePresetClicked);
    if (list == m_ui->featuredListWidget) {
        remove->setEnabled(std::find(m_protectedPresetIds.begin(), m_protectedPresetIds.end(), id) ==
                           m_protectedPresetIds.end());
        menu.addAction(remove);
    } else if (list == m_ui->usersListWidget) {
        menu.addAction(del);
    } else {
        return;
    }
    GUI::RoundWidgetCorners(&menu);
    menu.exec(list->viewport()->mapToGlobal(pos));
}

// Reads the current item afresh and only asks the store to delete; the tile is not removed here.
void PresetsWidget::OnDeletePresetClicked()
{
    QListWidgetItem* item = GetCurrentListWidget()->currentItem();
    if (!item || !m_store)
        return;
    if (const Conf::IPresetPtr preset = m_store->GetPreset(IdOf(item)))
        m_store->DeletePreset(preset);
}

// Pen and brush share the colour, so no outline shows. The painter is ended before the base call,
// because a widget can have just one active painter.
void PresetsWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QColor background("#222532");
    painter.setPen(background);
    painter.setBrush(background);
    painter.drawRect(rect());
    painter.end();
    QWidget::paintEvent(event);
}

// The remembered group is dropped before the refill signal, so that new tiles can be marked again,
// and the current preset is rebuilt after it. The tooltip needs its own call, as retranslateUi
// does not set it.
void PresetsWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(this);
        SetDetectButtonToolTip();
        ResetPreviousPresetGroupNameAndType();
        emit NeedToRefillPresets();
        RetranslateCurrentPreset();
    }
    QWidget::changeEvent(event);
}

}  // namespace Tavrin
