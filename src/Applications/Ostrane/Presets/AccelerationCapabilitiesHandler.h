#pragma once
// Keeps the capability manager's latest acceleration kinds per preset id and writes the
// badge of preset rows (IPresetsWidget::AccelerationRole). GUI thread; the manager is given
// GetAdapter(), which re-posts its results here.
#include "Transcoder/Runner/ITranscoderFeaturesHandler.h"
#include "Transcoder/Runner/TranscoderFeaturesAdapter.h"

#include <QList>
#include <QObject>

#include <map>
#include <string>

class QListWidget;
class QListWidgetItem;

namespace Tavrin {

class AccelerationCapabilitiesHandler : public QObject, public virtual ITranscoderFeaturesHandler {
    Q_OBJECT
public:
    explicit AccelerationCapabilitiesHandler(QObject* parent);
    ~AccelerationCapabilitiesHandler() override;

    // The badge value (an icon role, 268..272) of an acceleration kind.
    static int BadgeForFeatures(int features);

    // Lists whose rows follow every change of the set.
    void SetUpdateList(QList<QListWidget*> lists);
    // Sets the row's badge from the current set; a row without a preset id is left alone, and
    // an unchanged badge is not written again.
    void UpdateAdditionalIconRoleForItem(QListWidgetItem* item);

    // A new set: when it differs from the stored one, every row of the update lists is updated
    // and UpdateCurrentPresetAcceleration is emitted.
    void SetPresetsCapabilities(std::map<std::string, TranscodingFeatures> capabilities) override;
    // Item capabilities are the orchestrator's business.
    void SetItemCapabilities(std::uint32_t uid, TranscodingFeatures features, bool estimated) override;

    // What to register with the capability manager instead of the handler.
    ITranscoderFeaturesHandler* GetAdapter() { return &m_adapter; }

signals:
    void UpdateCurrentPresetAcceleration();

private:
    TranscoderFeaturesAdapter m_adapter;
    std::map<std::string, TranscodingFeatures> m_capabilities;
    QList<QListWidget*> m_updateLists;
};

}  // namespace Tavrin
