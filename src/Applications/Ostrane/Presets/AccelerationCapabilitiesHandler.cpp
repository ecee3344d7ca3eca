/*
 * Maps acceleration kinds to badge values and writes them into the rows of the registered lists. A
 * new set is stored first and the rows are then updated from it, since each row looks its preset
 * id up in the stored set; the signal follows last, when the rows already carry their new badges.
 */
#include "src/Applications/Ostrane/Presets/AccelerationCapabilitiesHandler.h"

#include "src/Applications/Ostrane/Presets/IPresetsWidget.h"

#include <QListWidget>

namespace Tavrin {

AccelerationCapabilitiesHandler::AccelerationCapabilitiesHandler(QObject* parent) : QObject(parent), m_adapter(this) {}

AccelerationCapabilitiesHandler::~AccelerationCapabilitiesHandler() = default;

int AccelerationCapabilitiesHandler::BadgeForFeatures(int features)
{
    // Compares the whole value, not single bits: a value equal to none of the four kinds gets the
    // no-acceleration badge.
    switch (features) {
    case TranscodingFeatureNoReencoding:
        return IPresetsWidget::QuickpassIconRole;
    case TranscodingFeatureIntel:
        return IPresetsWidget::IntelIconRole;
    case TranscodingFeatureNvidia:
        return IPresetsWidget::NvencIconRole;
    case TranscodingFeatureAmd:
        return IPresetsWidget::AmfIconRole;
    default:
        return IPresetsWidget::NoAccelerationRole;
    }
}

// Existing rows are not touched here; they are updated with the next differing set. The lists are
// not owned.
void AccelerationCapabilitiesHandler::SetUpdateList(QList<QListWidget*> lists) { m_updateLists = std::move(lists); }

void AccelerationCapabilitiesHandler::UpdateAdditionalIconRoleForItem(QListWidgetItem* item)
{
    if (!item)
        return;
    const QVariant id = item->data(IPresetsWidget::PresetIdRole);
    if (!id.isValid())
        return;
    // Stays in force for an id the set does not contain, so a badge from an earlier set is
    // cleared.
    int badge = IPresetsWidget::NoAccelerationRole;
    const auto found = m_capabilities.find(id.toString().toStdString());
    if (found != m_capabilities.end())
        badge = BadgeForFeatures(found->second);
    // Writing only a change keeps the list from repainting rows that stay the same.
    if (item->data(IPresetsWidget::AccelerationRole).toInt() != badge)
        item->setData(IPresetsWidget::AccelerationRole, badge);
}

void AccelerationCapabilitiesHandler::SetPresetsCapabilities(std::map<std::string, TranscodingFeatures> capabilities)
{
    if (capabilities == m_capabilities)
        return;
    m_capabilities = std::move(capabilities);
    for (QListWidget* list : m_updateLists) {
        if (!list)
            continue;
        for (int row = 0; row < list->count(); ++row)
            UpdateAdditionalIconRoleForItem(list->item(row));
    }
    emit UpdateCurrentPresetAcceleration();
}

void AccelerationCapabilitiesHandler::SetItemCapabilities(std::uint32_t, TranscodingFeatures, bool) {}

}  // namespace Tavrin
