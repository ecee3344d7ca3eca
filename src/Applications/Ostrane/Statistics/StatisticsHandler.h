#pragma once
// The usage-statistics hub of the main window. Until usage statistics are sent, it only
// logs what it is told (VLOG 1). GUI thread.
#include "ClientAPI/PresetStorage.h"
#include "Core/ioPath.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Tavrin {

class IDataItemSource;
namespace App {
class ILaunchTypeProcessor;
}

class StatisticsHandler {
public:
    struct TranscodingStatisticParameters {
        std::uint32_t itemUid = 0;  // 0: the whole batch
        std::uint64_t addedItemsCount = 0;
        std::uint64_t validCheckedItemsCount = 0;
        bool success = false;
        bool joinMode = false;
        bool stopped = false;
        bool paused = false;
        bool watchFolderMode = false;
        std::int32_t jobType = 0;  // SingleItemJobType; 0 for a batch
    };

    StatisticsHandler(IDataItemSource& items, const ioPath& dumpPath,
                      const std::shared_ptr<App::ILaunchTypeProcessor>& launchType);
    virtual ~StatisticsHandler();

    virtual void TrackConvertStarted(const TranscodingStatisticParameters& parameters);
    virtual void TrackAllTranscodingFinish(const TranscodingStatisticParameters& parameters);
    virtual void TrackStatOnTranscodingFinished(std::uint32_t firstUid);
    // One item's conversion ended (a one-item job): success or failure of parameters.itemUid.
    virtual void TrackTranscodingFinished(const TranscodingStatisticParameters& parameters);
    virtual void TrackExtractSubtitles();
    virtual void TrackExport(const std::string& module, bool success, const std::map<std::string, std::string>& parameters);

    // Events of the list, the presets and the quality editor.
    virtual void TrackDeviceDetectClicked();
    virtual void TrackDeviceDetected(bool found);
    virtual void TrackPresetsTabClicked(int tab);
    virtual void TrackItemChanged(std::uint32_t uid, bool joinMode, bool isJoinItem);
    virtual void TrackEffectRemoved(const std::string& effectId);
    virtual void TrackAppliedEffectsClicked();
    virtual void TrackFolderAdded(int itemCount, bool hasSubfolders);
    virtual void TrackAppliedBitrateToAll(std::uint32_t uid);
    virtual void TrackAppliedAudioToAll();
    virtual void TrackAppliedSubtitlesToAll();
    virtual void TrackQualityEditorOpened(std::uint32_t uid);
    // 0 constant bitrate, 1 variable (Converter::BitrateType).
    virtual void TrackQualityEditorBitrateChanged(std::uint32_t bitrateType);

    // The help window, its areas (by identifier) and the hints viewed in them.
    enum class TutorialOpenSource { HintButton = 0, StartButton = 1 };
    virtual void TrackHelpWindowOpened(TutorialOpenSource source);
    virtual void TrackHelpWindowClosed();
    virtual void TrackHelpWindowAreaOpened(const QString& name);
    virtual void TrackHelpWindowAreaClosed(const QString& name);
    virtual void TrackHelpWindowHintChanged(const QString& id);

    boost::intrusive_ptr<ClientAPI::PresetStorage> m_presetStorage;
    std::int32_t m_whenCompleteMode = 0;

private:
    IDataItemSource& m_items;
    ioPath m_dumpPath;
    std::shared_ptr<App::ILaunchTypeProcessor> m_launchType;
};

}  // namespace Tavrin
