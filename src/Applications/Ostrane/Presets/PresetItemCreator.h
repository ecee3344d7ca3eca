#pragma once
// Makes the list items of presets and preset groups with every data role the panel's views
// read (IPresetsWidget.h), and finds their pictures in the resources. GUI thread.
#include "Conf/IPreset.h"
#include "Core/DomainLocalizationManager.h"
#include "src/Applications/Ostrane/Presets/IPresetsWidget.h"

#include <QIcon>
#include <QString>

#include <functional>
#include <string>

class QListWidgetItem;

namespace Tavrin {
namespace Core {
class Property;
}

// Tags of device groups and of format groups, by their prefixes.
bool IsDeviceGroup(std::string tag);
bool IsFormatGroup(std::string tag);

class PresetItemCreator {
public:
    // Sets the acceleration badge role of a new preset item.
    using BadgeUpdater = std::function<void(QListWidgetItem*)>;

    PresetItemCreator();

    // Every preset item made afterwards gets its badge from the updater; without one the
    // items keep NoAccelerationRole.
    void SetAccelerationHandler(BadgeUpdater updater);

    // A new item owned by the caller. Throws std::invalid_argument for a null preset.
    QListWidgetItem* CreatePresetItem(const Conf::IPresetPtr& preset, const std::string& name, PresetGroupType group) const;
    QListWidgetItem* CreatePresetGroupItem(const std::string& tag, const std::string& displayName) const;

    // The preset's picture in a state ("_pressed", "_disabled"; empty for normal). Without a
    // picture of its own the group's (groupTag, or the preset's first format or device tag).
    // Throws std::invalid_argument for a null preset, std::logic_error when no group qualifies.
    QIcon PresetIcon(const Conf::IPresetPtr& preset, const std::string& groupTag, const QString& state) const;
    // Throws std::invalid_argument for an empty tag.
    QIcon PresetGroupIcon(const std::string& tag, const QString& state) const;

    void FillVideoStreamDescription(const Core::Property& stream, QString& codec, QString& resolution) const;
    void FillAudioStreamDescription(const Core::Property& stream, QString& codec) const;

    static const QString ICON_STATE_NORMAL;
    static const QString ICON_STATE_PRESSED;
    static const QString ICON_STATE_DISABLED;

private:
    QString Localize(const std::string& key) const;

    Core::DomainLocalizationManager m_localization;
    BadgeUpdater m_badges;
    QIcon m_quickpassIcon;
    QIcon m_intelIcon;
    QIcon m_nvencIcon;
    QIcon m_amfIcon;
};

}  // namespace Tavrin
