/*
 * Holds one process-wide object that forwards a subtitle request to whichever extractor is
 * registered at that moment, and turns a finished extraction into a Qt signal.
 */
#include "Transcoder/Runner/TranscoderMediatorProxy.h"

#include <glog/logging.h>

namespace Tavrin::Converter::Transcoder::Adapters {

TranscoderMediatorProxy* TranscoderMediatorProxy::GetInstance()
{
    // Never destroyed: registrations may outlive static destruction order.
    static auto* instance = new TranscoderMediatorProxy;
    return instance;
}

// Replaces the earlier pointer without telling its owner, so the last registration wins.
void TranscoderMediatorProxy::SetExtractSubtitles(IExtractSubtitles* extractor) { m_extractor = extractor; }

void TranscoderMediatorProxy::ExtractSubtitlesTrack(std::uint32_t itemUid, std::size_t trackIndex,
                                                    const std::string& codecID, const std::string& trackTitle)
{
    // A request without an extractor is logged and dropped; one registered later does not hear of
    // it.
    if (m_extractor)
        m_extractor->ExtractSubtitlesTrack(itemUid, trackIndex, codecID, trackTitle);
    else
        LOG(WARNING) << "Subtitle track " << trackIndex << " of item " << itemUid << " asked for with nobody to extract it";
}

void TranscoderMediatorProxy::ExtractCompleted(const ioPath& path)
{
    VLOG(1) << "Subtitles extracted into " << path;
    emit SubtitlesExtracted(path.toQString());
}

}  // namespace Tavrin::Converter::Transcoder::Adapters
