#pragma once
// The presets panel: six pages of preset and group tiles behind tab buttons, a search
// field with its pop-up of matching presets, a device-detection button and scroll buttons.
// Group tiles open a pop-up list of the group's presets. The panel shows what the presets
// controller fills in and reports the user's choices; the chosen preset is described by
// the current-preset item, which belongs to no list. GUI thread.
#include "ClientAPI/PresetStorage.h"
#include "src/Applications/Ostrane/Presets/IPresetsWidget.h"
#include "src/Applications/Ostrane/Presets/PresetItemCreator.h"

#include <QList>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QButtonGroup;
class QListWidget;
class QListWidgetItem;
class PresetItemDelegate;

namespace Tavrin {

class AccelerationCapabilitiesHandler;
class InGroupItemDelegate;
class PresetsListEventFilter;
class Ui_PresetsWidget;

class PresetsWidget : public QWidget, public IPresetsWidget {
    Q_OBJECT
public:
    explicit PresetsWidget(QWidget* parent = nullptr);
    ~PresetsWidget() override;

    QWidget* AsWidget() override { return this; }
    // Throws std::invalid_argument for a null store.
    void Initialize(ClientAPI::PresetStoragePtr storage) override;
    // The badges of the preset rows the panel makes; the orchestrator registers its adapter
    // with the capability manager.
    std::shared_ptr<AccelerationCapabilitiesHandler> GetAccelerationHandler() const { return m_badges; }

    QListWidget* GetSearchList() override { return m_searchPresetsList; }
    QListWidget* GetListWidgetByGroup(PresetGroupType group) override;
    // The list of the page shown; records the page as the display mode. Throws
    // std::logic_error when the stack shows no known page.
    QListWidget* GetCurrentListWidget();
    // The first item whose data in the role equals the value; null when none.
    QListWidgetItem* FindItemForPreset(QListWidget* list, const std::string& value, DisplayRole role) const;
    // Valid until the next CurrentPresetChanged; null before the first preset.
    QListWidgetItem* GetCurrentPresetItem() const { return m_currentPresetItem.get(); }
    QListWidget* GetGroupPopupList() const { return m_popupPresetsList; }

    void SetDisplayMode(DisplayMode mode) override;
    void SetCurrentPreset(Conf::IPresetPtr preset, PresetGroupType group) override;
    void CreateDevicePresetItem(Conf::IPresetPtr preset) override;
    void SetSelectedPreset(const Conf::IPresetPtr& preset) override;
    void SetPresetGroupSelected(const std::string& tag, const PresetGroupType& group) override;
    void ShowPresetGroup(const std::vector<std::string>& presetIds, const QRect& tileRect) override;
    // Filters the search list by name or format and shows it above the search field, or
    // hides it when nothing matches.
    void ShowSearchList(const QString& text);
    // Popular presets that the tile menu may not remove.
    void SetLastUsedPresetsList(std::vector<std::string> ids);
    void SetState(Qt::WindowStates state);
    void RefreshPresetsList();
    void ShowDeviceNotFoundTooltip() override;

signals:
    void CurrentPresetChanged(QListWidgetItem* item);
    void TabIndexChanged(int page);
    void GroupItemActivated(QListWidgetItem* tile);
    void NeedToRefillPresets();
    void PresetIsChosen();
    void RemoveFromFeaturedClicked(const std::string& presetId);
    void DevicesTabClicked(int page);
    void DeviceDetectButtonClicked(bool manual);

public slots:
    void UpdateUserPresetsTab() override;
    void ClearSelection();
    void OnPresetItemActivated(QListWidgetItem* item);
    void OnGroupItemActivated(QListWidgetItem* tile);
    void OnTabGroupClicked(int tab);
    void OnSearchButtonClicked();
    void OnDeletePresetClicked();
    void OnMouseClickedOutside();
    void OnShowItemContextMenu(QPoint pos);
    void ScrollLeft();
    void ScrollRight();
    void UpdateScrollButtonsEnabled();
    void ResetPreviousPresetGroupNameAndType();
    void UpdateSelectedPreset() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void RetranslateCurrentPreset();
    void ReplaceCurrentPresetItem(const Conf::IPresetPtr& preset, PresetGroupType group);
    void SetDetectButtonToolTip();

    std::unique_ptr<Ui_PresetsWidget> m_ui;
    int m_displayMode = -1;
    InGroupItemDelegate* m_groupRowPainter = nullptr;
    PresetItemDelegate* m_tilePainter = nullptr;
    QList<QListWidget*> m_pageLists;
    QListWidget* m_popupPresetsList = nullptr;
    QListWidget* m_searchPresetsList = nullptr;
    QListWidgetItem* m_lastGroupItem = nullptr;
    std::string m_markedGroupTag;
    PresetGroupType m_markedGroupType = TypeNoGroup;
    QButtonGroup* m_tabButtons = nullptr;
    ClientAPI::PresetStoragePtr m_store;
    std::vector<std::string> m_protectedPresetIds;
    std::unique_ptr<QListWidgetItem> m_currentPresetItem;
    PresetItemCreator m_itemCreator;
    std::shared_ptr<AccelerationCapabilitiesHandler> m_badges;
    Qt::WindowStates m_windowState = Qt::WindowNoState;
    // Gone before the base class hides the children, which the filter would report.
    PresetsListEventFilter* m_hideFilter = nullptr;
};

}  // namespace Tavrin
