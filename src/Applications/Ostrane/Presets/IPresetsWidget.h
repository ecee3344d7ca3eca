#pragma once
// What the presets controller needs of the presets panel. The panel is a QWidget; the
// controller connects to these signals of AsWidget() by name (each must exist, or the
// controller's constructor throws std::logic_error):
//   TabIndexChanged(int)                          the page shown changed (a PresetGroupType 0..5)
//   GroupItemActivated(QListWidgetItem*)          a group tile was clicked
//   CurrentPresetChanged(QListWidgetItem*)        a preset row became the current preset
//   RemoveFromFeaturedClicked(const std::string&) the popular page's menu asked to drop an id
//   DevicesTabClicked(int)                        a tab button was clicked (statistics)
//   DeviceDetectButtonClicked(bool)               the detect button (sends true)
//   NeedToRefillPresets()                         the lists must be filled again (language change)
// Every call is made on the GUI thread.
#include "ClientAPI/PresetStorage.h"
#include "Conf/IPreset.h"
#include "src/Applications/Ostrane/Presets/PresetGroupType.h"

#include <Qt>

#include <string>
#include <vector>

class QListWidget;
class QRect;
class QWidget;

namespace Tavrin {

class IPresetsWidget {
public:
    // Item data roles of preset rows (P) and group rows (G).
    enum DisplayRole {
        PresetIdRole = Qt::UserRole + 1,  // 257 P text: preset id
        GroupNameRole,                    // 258 G text: group tag (UTF-8)
        PresetNameRole,                   // 259 P text: display name
        PresetIconRole,                   // 260 P QIcon
        IconPressedRole,                  // 261 P, G QIcon
        IconDisabledRole,                 // 262 P, G QIcon
        PresetGroupTypeRole,              // 263 P int: the PresetGroupType the row was made for
        FormatNameRole,                   // 264 P text
        ResolutionRole,                   // 265 P text
        VideoCodecRole,                   // 266 P text
        AudioCodecRole,                   // 267 P text
        NoAccelerationRole,               // 268 as a value of AccelerationRole: no badge
        QuickpassIconRole,                // 269 P QIcon
        IntelIconRole,                    // 270 P QIcon
        NvencIconRole,                    // 271 P QIcon
        AmfIconRole,                      // 272 P QIcon
        AccelerationRole,                 // 273 P int: the icon role of the badge, 268..272
        GroupSelectedRole,                // 274 G bool: the group holds the current preset
    };
    // The pages, numbered as PresetGroupType 0..5.
    enum DisplayMode { Featured = 0, Devices = 1, Video = 2, Audio = 3, Images = 4, UserPresets = 5 };

    virtual ~IPresetsWidget() = default;

    // The panel itself: the sender of the signals above and the parent of the controller's dialogs.
    virtual QWidget* AsWidget() = 0;

    // Keeps the store; throws for a null store.
    virtual void Initialize(ClientAPI::PresetStoragePtr storage) = 0;
    // The page list of a group 0..5; null for any other value.
    virtual QListWidget* GetListWidgetByGroup(PresetGroupType group) = 0;
    virtual QListWidget* GetSearchList() = 0;
    virtual void UpdateUserPresetsTab() = 0;
    // Opens the group pop-up at the tile with rows for the ids, in the order given.
    virtual void ShowPresetGroup(const std::vector<std::string>& presetIds, const QRect& tileRect) = 0;
    // Replaces the current-preset item with one of that kind and emits CurrentPresetChanged.
    virtual void SetCurrentPreset(Conf::IPresetPtr preset, PresetGroupType group) = 0;
    // Replaces the current-preset item with a device row (kind 6) and emits CurrentPresetChanged.
    virtual void CreateDevicePresetItem(Conf::IPresetPtr preset) = 0;
    virtual void SetSelectedPreset(const Conf::IPresetPtr& preset) = 0;
    virtual void UpdateSelectedPreset() = 0;
    // Moves the group mark to the tag's tile on the group's page.
    virtual void SetPresetGroupSelected(const std::string& tag, const PresetGroupType& group) = 0;
    virtual void SetDisplayMode(DisplayMode mode) = 0;
    // Called when a requested detection found no device.
    virtual void ShowDeviceNotFoundTooltip() = 0;
};

}  // namespace Tavrin
