/*
 * Gives the controller real list widgets to fill and logs its calls as text in one ordered list.
 * Calls that set a current preset also build a row, keep it in currentItem and emit
 * CurrentPresetChanged before returning, so the controller's reaction runs inside its own call.
 * Initialize just stores the storage pointer and logs itself. A test builds further rows with the
 * static helpers and emits the remaining signals itself to play the user.
 */
#pragma once
// A presets panel with real page lists that records what the controller asks of it. Like
// the real panel, SetCurrentPreset and CreateDevicePresetItem make a current-preset row and
// emit CurrentPresetChanged with it.
#include "src/Applications/Ostrane/Presets/IPresetsWidget.h"

#include <QListWidget>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Tavrin::Test {

// QWidget comes first because moc requires the QObject base to lead the list.
class FakePresetsWidget : public QWidget, public IPresetsWidget {
    Q_OBJECT
public:
    FakePresetsWidget()
    {
        // The lists are children of this widget, which deletes them; the raw pointers own nothing.
        for (auto& list : m_lists)
            list = new QListWidget(this);
        m_search = new QListWidget(this);
    }

    QWidget* AsWidget() override { return this; }
    void Initialize(ClientAPI::PresetStoragePtr storage) override
    {
        store = std::move(storage);
        calls << "Initialize";
    }
    QListWidget* GetListWidgetByGroup(PresetGroupType group) override
    {
        // Six lists serve groups 0 to 5; a group numbered 6 or higher gets null instead of reading
        // past the array.
        return group < m_lists.size() ? m_lists[group] : nullptr;
    }
    QListWidget* GetSearchList() override { return m_search; }
    void UpdateUserPresetsTab() override { calls << "UpdateUserPresetsTab"; }
    void ShowPresetGroup(const std::vector<std::string>& ids, const QRect& rect) override
    {
        shownGroup = ids;
        shownGroupRect = rect;
        calls << "ShowPresetGroup";
    }
    void SetCurrentPreset(Conf::IPresetPtr preset, PresetGroupType group) override
    {
        // The group is logged as its number, so expected strings in tests depend on the enum's
        // values. The preset must not be null, since its id is read here.
        calls << QString("SetCurrentPreset %1 %2").arg(QString::fromStdString(preset->GetId())).arg(group);
        MakeCurrentItem(preset, group);
    }
    void CreateDevicePresetItem(Conf::IPresetPtr preset) override
    {
        calls << QString("CreateDevicePresetItem %1").arg(QString::fromStdString(preset->GetId()));
        // A device's preset belongs to no page, so its row carries TypeNoGroup.
        MakeCurrentItem(preset, TypeNoGroup);
    }
    void SetSelectedPreset(const Conf::IPresetPtr& preset) override
    {
        // Unlike SetCurrentPreset, this makes no row and emits nothing.
        calls << QString("SetSelectedPreset %1").arg(QString::fromStdString(preset->GetId()));
    }
    void UpdateSelectedPreset() override { calls << "UpdateSelectedPreset"; }
    void SetPresetGroupSelected(const std::string& tag, const PresetGroupType& group) override
    {
        calls << QString("SetPresetGroupSelected %1 %2").arg(QString::fromStdString(tag)).arg(group);
    }
    void SetDisplayMode(DisplayMode mode) override { displayModes.push_back(mode); }
    void ShowDeviceNotFoundTooltip() override { calls << "ShowDeviceNotFoundTooltip"; }

    // Adds a row as the filler would make it; the list owns it.
    static QListWidgetItem* AddPresetRow(QListWidget* list, const std::string& id, int group)
    {
        // Passing the list to the constructor appends the row and gives the list ownership, so the
        // returned pointer lasts as long as the row stays there.
        auto* item = new QListWidgetItem(QString::fromStdString(id), list);
        item->setData(PresetIdRole, QString::fromStdString(id));
        item->setData(PresetGroupTypeRole, group);
        return item;
    }
    static QListWidgetItem* AddGroupRow(QListWidget* list, const std::string& tag)
    {
        auto* item = new QListWidgetItem(QString::fromStdString(tag), list);
        item->setData(GroupNameRole, QString::fromStdString(tag));
        return item;
    }

    ClientAPI::PresetStoragePtr store;
    QStringList calls;
    std::vector<DisplayMode> displayModes;
    std::vector<std::string> shownGroup;
    QRect shownGroupRect;
    // Belongs to no list, so this pointer owns it.
    std::unique_ptr<QListWidgetItem> currentItem;

signals:
    // Of these signals the class itself emits just CurrentPresetChanged; the others fire when a
    // test emits them.
    void TabIndexChanged(int tab);
    void GroupItemActivated(QListWidgetItem* item);
    void CurrentPresetChanged(QListWidgetItem* item);
    void RemoveFromFeaturedClicked(const std::string& presetId);
    void DevicesTabClicked(int tab);
    void DeviceDetectButtonClicked(bool detectAnyway);
    void NeedToRefillPresets();

private:
    void MakeCurrentItem(const Conf::IPresetPtr& preset, PresetGroupType group)
    {
        auto item = std::make_unique<QListWidgetItem>();
        item->setData(PresetIdRole, QString::fromStdString(preset->GetId()));
        item->setData(PresetGroupTypeRole, static_cast<int>(group));
        // Stored before the signal so slots already find the new row in currentItem. The previous
        // row is destroyed here, so a pointer kept from an earlier signal dangles.
        currentItem = std::move(item);
        emit CurrentPresetChanged(currentItem.get());
    }

    std::array<QListWidget*, 6> m_lists{};
    QListWidget* m_search = nullptr;
};

}  // namespace Tavrin::Test
