/*
 * Describes an item's source as event parameters: the DVD flag, the container and one numbered
 * codec key per stream, with FillStreamsInfo serving video, audio and subtitles alike.
 */
#include "src/Applications/Ostrane/Statistics/Fillers/InputInfoFiller.h"

#include "Transcoder/DataItem.h"

namespace Tavrin::Tracking::Fillers {

void FillStreamsInfo(const std::vector<ModelStreamInfo>& streams, const std::string& prefix,
                     std::map<std::string, std::string>& params)
{
    // Numbering starts at 0 and the cap bounds the number of keys: 60 audio streams give
    // INPUT_AUDIO_CODEC_0 to INPUT_AUDIO_CODEC_49.
    for (std::size_t i = 0; i < streams.size() && i < 50; ++i)
        params[prefix + std::to_string(i)] = streams[i].codecId;
}

void InputInfoFiller::appendParams(std::map<std::string, std::string>& params)
{
    const std::shared_ptr<DataItem> item = m_item.lock();
    if (!item)
        return;
    params["DVD_INPUT"] = item->IsDVD() ? "YES" : "NO";
    params["INPUT_FORMAT"] = item->GetSourceContainerId();
    FillStreamsInfo(item->GetVideoStreamsInfo(), "INPUT_VIDEO_CODEC_", params);
    FillStreamsInfo(item->GetAudioStreamsInfo(), "INPUT_AUDIO_CODEC_", params);
    FillStreamsInfo(item->GetSubtitleStreamsInfo(), "INPUT_SUBTITLE_CODEC_", params);
}

}  // namespace Tavrin::Tracking::Fillers
