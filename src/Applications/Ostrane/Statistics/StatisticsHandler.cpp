#include "src/Applications/Ostrane/Statistics/StatisticsHandler.h"

#include <glog/logging.h>

namespace Tavrin {

StatisticsHandler::StatisticsHandler(IDataItemSource& items, const ioPath& dumpPath,
                                     const std::shared_ptr<App::ILaunchTypeProcessor>& launchType)
    : m_items(items), m_dumpPath(dumpPath), m_launchType(launchType)
{
}

StatisticsHandler::~StatisticsHandler() = default;

void StatisticsHandler::TrackConvertStarted(const TranscodingStatisticParameters& p)
{
    VLOG(1) << "Conversion started: " << p.validCheckedItemsCount << " of " << p.addedItemsCount << " items";
}

void StatisticsHandler::TrackAllTranscodingFinish(const TranscodingStatisticParameters& p)
{
    VLOG(1) << "Conversion finished: success " << p.success << ", stopped " << p.stopped << ", paused " << p.paused;
}

void StatisticsHandler::TrackStatOnTranscodingFinished(std::uint32_t firstUid)
{
    VLOG(1) << "Conversion finished, first item " << firstUid;
}

void StatisticsHandler::TrackTranscodingFinished(const TranscodingStatisticParameters& p)
{
    VLOG(1) << "Item " << p.itemUid << (p.success ? " converted" : " not converted");
}

void StatisticsHandler::TrackExtractSubtitles() { VLOG(1) << "Subtitles extracted"; }

void StatisticsHandler::TrackExport(const std::string& module, bool success, const std::map<std::string, std::string>&)
{
    VLOG(1) << "Export by " << module << ": " << success;
}

void StatisticsHandler::TrackDeviceDetectClicked() { VLOG(1) << "Device detection asked for"; }

void StatisticsHandler::TrackDeviceDetected(bool found) { VLOG(1) << "Device detected: " << found; }

void StatisticsHandler::TrackPresetsTabClicked(int tab) { VLOG(1) << "Presets tab " << tab; }

void StatisticsHandler::TrackItemChanged(std::uint32_t uid, bool joinMode, bool isJoinItem)
{
    VLOG(1) << "Item " << uid << " changed, join mode " << joinMode << ", joined item " << isJoinItem;
}

void StatisticsHandler::TrackEffectRemoved(const std::string& effectId) { VLOG(1) << "Effect removed: " << effectId; }

void StatisticsHandler::TrackAppliedEffectsClicked() { VLOG(1) << "Applied effects clicked"; }

void StatisticsHandler::TrackFolderAdded(int itemCount, bool hasSubfolders)
{
    VLOG(1) << "Folder added: " << itemCount << " items, subfolders " << hasSubfolders;
}

void StatisticsHandler::TrackAppliedBitrateToAll(std::uint32_t uid) { VLOG(1) << "Bitrate of " << uid << " applied to all"; }

void StatisticsHandler::TrackAppliedAudioToAll() { VLOG(1) << "Audio applied to all"; }

void StatisticsHandler::TrackAppliedSubtitlesToAll() { VLOG(1) << "Subtitles applied to all"; }

void StatisticsHandler::TrackQualityEditorOpened(std::uint32_t uid) { VLOG(1) << "Quality editor opened for " << uid; }

void StatisticsHandler::TrackQualityEditorBitrateChanged(std::uint32_t bitrateType)
{
    VLOG(1) << "Quality editor bitrate type " << (bitrateType == 0 ? "CBR" : "VBR");
}

void StatisticsHandler::TrackHelpWindowOpened(TutorialOpenSource source)
{
    VLOG(1) << "Help window opened by the " << (source == TutorialOpenSource::HintButton ? "help" : "start") << " button";
}

void StatisticsHandler::TrackHelpWindowClosed() { VLOG(1) << "Help window closed"; }

void StatisticsHandler::TrackHelpWindowAreaOpened(const QString& name)
{
    VLOG(1) << "Help area opened: " << name.toStdString();
}

void StatisticsHandler::TrackHelpWindowAreaClosed(const QString& name)
{
    VLOG(1) << "Help area closed: " << name.toStdString();
}

void StatisticsHandler::TrackHelpWindowHintChanged(const QString& id) { VLOG(1) << "Help hint viewed: " << id.toStdString(); }

}  // namespace Tavrin
