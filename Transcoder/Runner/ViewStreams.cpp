#include "Transcoder/Runner/ViewStreams.h"

#include "Core/IOException.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/Runner/JobBuilder.h"
#include "Transcoder/Runner/PresetTranslation.h"

#include <glog/logging.h>

#include <QFile>

namespace Tavrin::Runner {

Engine::ViewStreams GetViewStreams(const DataItem& item, Proc::PlayMode mode, const std::set<std::string>& ignoredTags)
{
    // A DVD title plays its first part: the player reads one file.
    const auto parts = item.GetSourceParts();
    const ioPath path = parts.empty() ? item.GetSourcePath() : parts.front();
    QFile probe(QString::fromStdString(path.utf8string()));
    if (!probe.open(QIODevice::ReadOnly))
        TAVRIN_THROW(Core::IOException, "cannot read \"" + path.utf8string() + "\"");
    probe.close();

    const MediaInfo info = item.GetMediaInfo();
    const SourceStreams chosen = ChosenStreams(item, info);
    const bool output = mode == Proc::PLAY_MODE_OUTPUT || mode == Proc::PLAY_MODE_OUTPUT_VIEW;
    // An input view with edits to leave out is a page's view of the edited item before its
    // own edits (the crop page: before the crop and the turns). It keeps the item's kept
    // spans and its other edits, but the source's picture size and no preset resize.
    const bool editedInput = !output && !ignoredTags.empty();

    std::optional<PresetOutput> preset;
    if (output) {
        try {
            preset = ReadPresetOutput(item.GetTrimmedPreset());
        } catch (const std::exception& e) {
            LOG(WARNING) << "The output view of item " << item.GetUid() << " has no readable preset: " << e.what();
        }
    }
    Engine::ViewStreams streams;
    // The output view has what the preset writes; the input view what the source has.
    const bool withVideo = chosen.video && (!output || !preset || preset->video);
    const bool withAudio = !chosen.audio.empty() && (!output || !preset || preset->audio);
    StepFilter filter;
    filter.mode = mode;
    filter.ignoredTags = ignoredTags;
    filter.sourceSize = editedInput;
    if (withVideo) {
        auto v = std::make_shared<Engine::ViewStream>();
        v->path = path;
        v->streamIndex = static_cast<int>(chosen.video->sourceIndex);
        if (output) {
            v->filters.keep = ItemKeptSpans(item);
            v->filters.video = ItemVideoSteps(item, static_cast<int>(chosen.video->video.width),
                                              static_cast<int>(chosen.video->video.height), filter);
            if (chosen.video->video.interlaced)
                v->filters.video.insert(v->filters.video.begin(), Engine::DeinterlaceStep{});
            v->toneMapHdr = preset && OutputToneMapsHdr(item, *preset, *chosen.video);
            if (preset && preset->video)
                if (const auto resize = PresetResize(*preset->video, EditedPictureAspect(item, *chosen.video)))
                    v->filters.video.push_back(*resize);
        } else if (editedInput) {
            v->filters.keep = ItemKeptSpans(item);
            v->filters.video = ItemVideoSteps(item, static_cast<int>(chosen.video->video.width),
                                              static_cast<int>(chosen.video->video.height), filter);
            if (chosen.video->video.interlaced)
                v->filters.video.insert(v->filters.video.begin(), Engine::DeinterlaceStep{});
        }
        streams.video = std::move(v);
    }
    if (withAudio) {
        auto a = std::make_shared<Engine::ViewStream>();
        a->path = path;
        a->streamIndex = static_cast<int>(chosen.audio.front()->sourceIndex);
        if (output || editedInput) {
            a->filters.keep = ItemKeptSpans(item);
            a->filters.audio = ItemAudioSteps(item);
        }
        streams.audio.push_back(std::move(a));
    }
    return streams;
}

}  // namespace Tavrin::Runner
