/*
 * Holds one conversion job: its source, preset, output name, probed stream lists and the edits
 * made to it. Loading goes through ExtractStreamsInfo, which probes the source without the lock,
 * stores the result with ApplyMediaInfo and, if asked, measures the loudness before the item
 * becomes ready. This data sits in Impl behind one non-recursive mutex, so slow work and calls to
 * other locking methods happen outside it, on values copied under it. Status and check mark are
 * atomics beside it that also feed a shared tally under a mutex of their own. Clone and
 * ApplySettingsFromItem copy the edits deeply, so two items do not share editable records.
 */
#include "Transcoder/DataItem.h"

#include "Conf/FormatSupport.h"
#include "Conf/IFormatCodecAudio.h"
#include "Conf/IFormatCodecVideo.h"
#include "Proc/Settings/SettingsFilterCutController.h"
#include "Transcoder/Details/AudioLevelProbe.h"
#include "Transcoder/Details/MediaProbe.h"
#include "Transcoder/ModelItemWithStreams.h"

#include <glog/logging.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

namespace Tavrin {
namespace {

using EditStreams = std::vector<Proc::SettingsEditStream::SP>;
using ItemSettings = std::map<std::string, Proc::SettingsPtr>;

// Fills a property tree and lets IFormatCodecVideo build the description from it. Codec id, size
// and pixel aspect are written whatever their value; frame rate, pixel format and bitrate go in
// only when known, so an unknown one is absent from the tree instead of standing there as zero.
std::shared_ptr<const Conf::IFormatCodecVideo> VideoCodecOf(const MediaStreamDetails& s)
{
    Core::Property tree(Conf::IFormatCodecVideo::TAG_FORMAT_CODEC_VIDEO);
    tree.SetChildT(Conf::IFormatCodec::TAG_CODEC_ID, s.codecId);
    tree.SetChildT(Conf::IFormatCodecVideo::TAG_WIDTH, static_cast<std::int64_t>(s.video.width));
    tree.SetChildT(Conf::IFormatCodecVideo::TAG_HEIGHT, static_cast<std::int64_t>(s.video.height));
    tree.SetChildT(Conf::IFormatCodecVideo::TAG_ASPECTX, static_cast<std::int64_t>(s.video.pixelAspectX));
    tree.SetChildT(Conf::IFormatCodecVideo::TAG_ASPECTY, static_cast<std::int64_t>(s.video.pixelAspectY));
    // Both halves must be positive: 30000/1001 adds a child with these two numbers, while 25/0 or
    // 0/1 adds none.
    if (s.video.frameRateNum > 0 && s.video.frameRateDen > 0) {
        Core::Property& fps = tree.GetOrAddChild(Conf::IFormatCodecVideo::TAG_FPS);
        fps.SetChildT(Conf::IFormatCodecVideo::TAG_NUM, static_cast<std::int64_t>(s.video.frameRateNum));
        fps.SetChildT(Conf::IFormatCodecVideo::TAG_DEN, static_cast<std::int64_t>(s.video.frameRateDen));
    }
    if (!s.video.pixelFormat.empty())
        tree.SetChildT(Conf::IFormatCodecVideo::TAG_PIXEL_FORMAT, s.video.pixelFormat);
    if (s.bitrate > 0)
        tree.SetChildT(Conf::IFormatCodec::TAG_BITRATE, s.bitrate);
    return Conf::IFormatCodecVideo::Create(tree);
}

// Works like VideoCodecOf: the codec id and sample rate are written in any case, while an empty
// sample format or layout and a bitrate of zero or less are left out.
std::shared_ptr<const Conf::IFormatCodecAudio> AudioCodecOf(const MediaStreamDetails& s)
{
    Core::Property tree(Conf::IFormatCodecAudio::TAG_FORMAT_CODEC_AUDIO);
    tree.SetChildT(Conf::IFormatCodec::TAG_CODEC_ID, s.codecId);
    if (!s.audio.sampleFormat.empty())
        tree.SetChildT(Conf::IFormatCodecAudio::TAG_SAMPLE_FORMAT, s.audio.sampleFormat);
    tree.SetChildT(Conf::IFormatCodecAudio::TAG_SAMPLE_RATE, static_cast<std::int64_t>(s.audio.sampleRate));
    if (!s.audio.channelLayout.empty())
        tree.SetChildT(Conf::IFormatCodecAudio::TAG_LAYOUT, s.audio.channelLayout);
    if (s.bitrate > 0)
        tree.SetChildT(Conf::IFormatCodec::TAG_BITRATE, s.bitrate);
    return Conf::IFormatCodecAudio::Create(tree);
}

// For video and audio, formatCodec points to the same description as the typed pointer, so code
// that does not care about the kind can use it alone. A subtitle stream takes neither branch and
// gets no codec description.
ModelStreamInfo ToModelStreamInfo(const MediaStreamDetails& s)
{
    ModelStreamInfo m;
    m.codecId = s.codecId;
    m.language = s.language;
    m.title = s.title;
    m.streamId = s.streamId;
    m.sourceIndex = s.sourceIndex;
    m.bitrate = s.bitrate;
    if (s.kind == MediaStreamKind::Video) {
        m.videoCodec = VideoCodecOf(s);
        m.formatCodec = m.videoCodec;
    } else if (s.kind == MediaStreamKind::Audio) {
        m.audioCodec = AudioCodecOf(s);
        m.formatCodec = m.audioCodec;
    }
    return m;
}

// Clones the streams in order. The caller's map goes into each Clone call, so that a record used
// by several streams is copied once. A null entry becomes a new stream, which keeps the positions
// in both lists aligned.
EditStreams CloneStreams(const EditStreams& streams, Proc::SettingsEditStream::SharedCopies& copies)
{
    EditStreams out;
    out.reserve(streams.size());
    for (const auto& s : streams)
        out.push_back(s ? s->Clone(copies) : Proc::SettingsEditStream::Create());
    return out;
}

ItemSettings CloneSettings(const ItemSettings& settings, Proc::SettingsEditStream::SharedCopies& copies)
{
    ItemSettings out;
    for (const auto& [classId, record] : settings) {
        if (!record)
            continue;
        // The map is keyed by the original record's address. The first meeting finds an empty slot
        // and fills it with a clone; a later meeting of the same record through the same map gets
        // that clone again.
        auto& copy = copies[record.get()];
        if (!copy)
            copy = record->Clone();
        out.emplace(classId, copy);
    }
    return out;
}

// Replaces the entries of each stream by copies of the other's, keeping the stream
// objects themselves, since editors may hold them.
void CopyStreamsInto(EditStreams& target, const EditStreams& source, Proc::SettingsEditStream::SharedCopies& copies)
{
    // Lists of different length cannot be matched by position, so the target gets new stream
    // objects, and whoever still holds an old one no longer edits this item.
    if (target.size() != source.size()) {
        target = CloneStreams(source, copies);
        return;
    }
    for (std::size_t i = 0; i < target.size(); ++i) {
        target[i]->RemoveAllSettings();
        for (const auto& e : source[i]->GetEntries()) {
            auto& copy = copies[e.settings.get()];
            if (!copy)
                copy = e.settings->Clone();
            target[i]->AddSettings(copy, e.tag, e.start);
        }
        // Skipped settings are read and set per play mode, apart from the entries, so each mode
        // needs its own copy step. A mode missing from this list would not be carried over.
        for (const Proc::PlayMode mode : {Proc::PLAY_MODE_INPUT, Proc::PLAY_MODE_OUTPUT, Proc::PLAY_MODE_ALL,
                                           Proc::PLAY_MODE_INPUT_VIEW, Proc::PLAY_MODE_OUTPUT_VIEW})
            target[i]->SetSkippedSettings(mode, source[i]->GetSkippedSettings(mode));
    }
}

// Compares position by position, so the order of the streams matters.
bool StreamsEqual(const EditStreams& a, const EditStreams& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a[i]->IsEqualTo(*b[i]))
            return false;
    }
    return true;
}

bool SettingsEqual(const ItemSettings& a, const ItemSettings& b)
{
    if (a.size() != b.size())
        return false;
    // Both maps are sorted by class id and equally long, so walking them side by side pairs equal
    // keys and ib cannot pass its end. The records are compared by content. They are not null,
    // because SetItemSettings and CloneSettings keep null records out of the map.
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        if (ia->first != ib->first || !ia->second->IsEqualTo(*ib->second))
            return false;
    }
    return true;
}

}  // namespace

// The item's data behind one mutex. Getters return copies, so a caller never holds a reference
// into it; what is reached through a copied pointer, such as an edit stream, is still the item's
// own object.
struct DataItem::Impl {
    // Mutable because const getters lock it, and m_impl passes the item's constness on to Impl.
    mutable std::mutex mutex;

    ioPath source;
    std::vector<ioPath> parts;  // a DVD title's VOBs
    std::string dvdLabel;
    bool dvd = false;

    ioPath output;
    bool outputCustom = false;
    PresetPtr preset;
    // The settings actually used for the output. They start as a reduction of the preset but can
    // be replaced alone through SetTrimmedPreset, so they may differ from it.
    TrimmedPreset trimmed;

    MediaInfo info;  // without its preview frame, which is kept apart below
    // Immutable once loaded: copies of the media information and clones share it, so reading
    // the information does not copy the frame's pixels.
    std::shared_ptr<const PreviewFrame> preview;
    std::vector<ModelStreamInfo> video, audio, subtitles;
    std::set<std::uint32_t> enabledAudio;  // stream ids
    // 0 when no track of the source is chosen; see UpdateSubtitlesSettings for how the number is
    // limited.
    std::uint32_t subtitleTrack = 0;
    Proc::ProcessingError error;

    bool lowVolume = false;
    ItemSettings itemSettings;
    // videoEdit gets one stream if the source has video, however many video streams there are;
    // audioEdit runs parallel to audio by position.
    EditStreams videoEdit, audioEdit;
    std::string editorPageId;

    int features = 3;  // none until the capability manager says otherwise
    bool featuresEstimated = false;
    std::uint32_t usedAcceleration = 0;
    bool autoConvert = false;
    std::uint64_t predictedSize = 0;
    bool predictedSizeSet = false;
    // The settings and duration the predicted size was computed for. IsPredictedSizeSet compares
    // them with the current ones, so a change makes the prediction stale without any setter having
    // to clear it.
    TrimmedPreset predictedFor;
    std::int64_t predictedForDuration = 0;
    std::vector<Converter::Entities::CutInterval> cutIntervals;
};

std::uint32_t DataItem::NextUid()
{
    // Never reused within a run: events queued for a removed item must find nothing.
    static std::atomic<std::uint32_t> next{1};
    std::uint32_t uid = next.fetch_add(1);
    // Zero is skipped: when the counter wraps after 4294967295 the draw gives 0 and a second one
    // is made.
    if (uid == 0)
        uid = next.fetch_add(1);
    return uid;
}

DataItem::DataItem(const ioPath& source, PresetPtr preset)
    : m_uid(NextUid()), m_subtitles(std::make_unique<SubtitlesManager>()), m_impl(MakePropagateConst<Impl>())
{
    m_impl->source = source;
    m_impl->preset = std::move(preset);
    if (m_impl->preset)
        m_impl->trimmed = TrimmedPreset(*m_impl->preset);
}

// Takes settings already adjusted for this item instead of deriving them from the preset. Without
// a preset they are ignored and the trimmed settings stay at their default.
DataItem::DataItem(const ioPath& source, PresetPtr preset, const TrimmedPreset& trimmed)
    : m_uid(NextUid()), m_subtitles(std::make_unique<SubtitlesManager>()), m_impl(MakePropagateConst<Impl>())
{
    m_impl->source = source;
    m_impl->preset = std::move(preset);
    if (m_impl->preset)
        m_impl->trimmed = trimmed;
}

// Makes a bare item with a given uid; Clone uses it and fills in the rest.
DataItem::DataItem(std::uint32_t uid)
    : m_uid(uid), m_subtitles(std::make_unique<SubtitlesManager>()), m_impl(MakePropagateConst<Impl>())
{
}

DataItem::~DataItem() = default;

void DataItem::SetDvdTitle(std::vector<ioPath> parts, std::string label)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->dvd = true;
    m_impl->parts = std::move(parts);
    m_impl->dvdLabel = std::move(label);
}

void DataItem::ExtractStreamsInfo()
{
    ExtractStreamsInfo(ExtractOptions{});
}

// Loads the item from its source, blocking until the probe is done. On failure it records the
// error and status and throws MediaInfoException; stream lists from an earlier successful load
// stay as they were, since ApplyMediaInfo is not reached.
void DataItem::ExtractStreamsInfo(const ExtractOptions& options)
{
    ioPath source;
    std::vector<ioPath> parts;
    bool dvd = false;
    {
        // The probe can take long, so it works on copies; holding the mutex meanwhile would block
        // the getters that other threads call.
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        source = m_impl->source;
        parts = m_impl->parts;
        dvd = m_impl->dvd;
    }
    Details::ProbeOptions probe;
    probe.timeout = options.timeout;
    probe.abort = options.abort;
    probe.keepInput = options.detectLowVolume;  // the audio level pass reads on from it
    // The row shows the preview at 120 x 68; a larger kept one only costs memory (256 pixels
    // held 1.5 GB at 10,000 files).
    probe.previewMaxSide = 128;
    Details::ProbeResult result = dvd ? Details::ProbeConcatenated(parts, probe) : Details::ProbeFile(source, probe);
    if (!result.Ok()) {
        // The error goes in before the status, so whoever sees the failed status also finds its
        // reason.
        SetProcessingError(Proc::ProcessingError(result.errorCode, result.description));
        SetStatus(result.status);
        TAVRIN_THROW(MediaInfoException, result.description);
    }
    // Must come before DetectLowVolume, which reads the enabled audio stream and the duration that
    // are stored here.
    ApplyMediaInfo(std::move(result.info));
    if (options.detectLowVolume)
        DetectLowVolume(options, result.input.get());
    else
        SetLowVolume(false);
    SetProcessingError(Proc::ProcessingError());
    // Last, so whoever sees the ready status also sees the information.
    SetStatus(DataItemStatusReady);
}

// The tally counts items being analysed, so it moves only when the item enters or leaves that
// state: Ready to Analyzing adds 1, Analyzing to Damaged takes 1 off, Ready to Damaged changes
// nothing. The lock keeps the change of status and of count together; otherwise SetTally could run
// between them and count the item twice or not at all.
void DataItem::SetStatus(DataItemStatus status)
{
    std::lock_guard<std::mutex> lock(m_tallyMutex);
    const DataItemStatus before = m_status.exchange(status);
    if (m_tally && (before == DataItemStatusAnalyzing) != (status == DataItemStatusAnalyzing))
        m_tally->analysing.fetch_add(status == DataItemStatusAnalyzing ? 1 : -1);
}

void DataItem::SetChecked(bool checked)
{
    std::lock_guard<std::mutex> lock(m_tallyMutex);
    // The exchange gives the old value, so checking an item that is already checked does not count
    // it again.
    if (m_checked.exchange(checked) != checked && m_tally)
        m_tally->checked.fetch_add(checked ? 1 : -1);
}

// Moves the item from one set of counters to another: its present state is taken off the old tally
// and added to the new one. A checked item under analysis, for example, lowers both old counters
// by 1 and raises both new ones by 1. Null detaches the item from counting.
void DataItem::SetTally(std::shared_ptr<Tally> tally)
{
    std::lock_guard<std::mutex> lock(m_tallyMutex);
    const auto count = [this](Tally& t, int sign) {
        if (m_checked.load())
            t.checked.fetch_add(sign);
        if (m_status.load() == DataItemStatusAnalyzing)
            t.analysing.fetch_add(sign);
    };
    if (m_tally)
        count(*m_tally, -1);
    m_tally = std::move(tally);
    if (m_tally)
        count(*m_tally, 1);
}

// Measures the first enabled audio stream and stores whether it is too quiet. With an input left
// open by the probe the measurement reads on from that; with null it works from the source paths.
// An item with no enabled audio counts as not low.
void DataItem::DetectLowVolume(const ExtractOptions& options, Details::ProbedInput* input)
{
    std::vector<ioPath> parts;
    int streamIndex = -1;
    std::int64_t duration = 0;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        parts = m_impl->dvd ? m_impl->parts : std::vector<ioPath>{m_impl->source};
        // Takes the first enabled stream in source order and passes on its sourceIndex, since the
        // measurement addresses streams by their index in the source; streamId serves only for the
        // lookup in enabledAudio.
        for (const auto& s : m_impl->audio)
            if (m_impl->enabledAudio.count(s.streamId)) {
                streamIndex = static_cast<int>(s.sourceIndex);
                break;
            }
        duration = m_impl->info.durationUs;
    }
    bool low = false;
    if (streamIndex >= 0 && !parts.empty()) {
        Details::AudioLevelOptions level;
        level.abort = options.abort;
        // The shorter limit wins, so the level pass never gets more time than the caller allowed
        // for, nor more than its own default.
        level.timeout = std::min<std::chrono::milliseconds>(options.timeout, level.timeout);
        const Details::AudioLevel measured = input ? Details::MeasureAudioLevel(*input, streamIndex, duration, level)
                                                   : Details::MeasureAudioLevel(parts, streamIndex, duration, level);
        low = Details::IsLowVolume(measured);
        VLOG(1) << "Audio level of " << parts.front() << ": peak " << measured.peakDb << " dBFS, RMS "
                << measured.activeRmsDb.value_or(-200) << " dBFS over " << measured.samples << " samples";
    }
    SetLowVolume(low);
}

// Sorts the probed streams into lists by kind, picks the audio stream to enable and then swaps
// everything in under the lock. Loading again resets the audio choice and the subtitles manager,
// while edit streams already present are kept.
void DataItem::ApplyMediaInfo(MediaInfo info)
{
    std::vector<ModelStreamInfo> video, audio, subtitles;
    std::set<std::uint32_t> enabled;
    const MediaStreamDetails* firstAudio = nullptr;
    const MediaStreamDetails* defaultAudio = nullptr;
    for (const auto& s : info.streams) {
        switch (s.kind) {
        case MediaStreamKind::Video:
            video.push_back(ToModelStreamInfo(s));
            break;
        case MediaStreamKind::Audio:
            audio.push_back(ToModelStreamInfo(s));
            if (!firstAudio)
                firstAudio = &s;
            if (s.isDefault && !defaultAudio)
                defaultAudio = &s;
            break;
        case MediaStreamKind::Subtitle:
            subtitles.push_back(ToModelStreamInfo(s));
            break;
        }
    }
    // The first audio stream flagged as default wins, else the first one: with ids 1 and 2 and the
    // flag on 2, only 2 is enabled. Both pointers lead into info.streams, so they must be used
    // before info is moved away below.
    if (const MediaStreamDetails* chosen = defaultAudio ? defaultAudio : firstAudio)
        enabled.insert(chosen->streamId);

    // The frame is taken out and replaced by an empty one, so that copies made by GetMediaInfo
    // stay small. An empty frame is stored as null, which is what HasPreviewFrame tests.
    auto preview = info.preview.IsEmpty() ? nullptr : std::make_shared<const PreviewFrame>(std::move(info.preview));
    info.preview = PreviewFrame();
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->info = std::move(info);
    m_impl->preview = std::move(preview);
    m_impl->video = std::move(video);
    m_impl->audio = std::move(audio);
    m_impl->subtitles = std::move(subtitles);
    m_impl->enabledAudio = std::move(enabled);
    // One edit stream per output stream; kept when loading again, so settings survive.
    const std::size_t videoStreams = m_impl->video.empty() ? 0 : 1;
    // The lists only grow. A reload that finds fewer audio streams leaves the surplus edit streams
    // at the end, where GetEnabledAudioEditStreams does not reach them.
    while (m_impl->videoEdit.size() < videoStreams)
        m_impl->videoEdit.push_back(Proc::SettingsEditStream::Create());
    while (m_impl->audioEdit.size() < m_impl->audio.size())
        m_impl->audioEdit.push_back(Proc::SettingsEditStream::Create());
    *m_subtitles = SubtitlesManager(m_impl->subtitles.size());
}

Proc::ProcessingError DataItem::GetProcessingError() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->error;
}

void DataItem::SetProcessingError(const Proc::ProcessingError& error)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->error = error;
}

// Error and progress are cleared before the status changes, so a reader who sees Ready does not
// meet leftovers of the last run.
void DataItem::ResetToReady()
{
    SetProcessingError(Proc::ProcessingError());
    SetProgress(0);
    SetStatus(DataItemStatusReady);
}

// Lists the states that rule an item out; any other status, a newly added one included, counts as
// valid.
bool DataItem::IsValidForTranscoding() const
{
    switch (GetStatus()) {
    case DataItemStatusAnalyzing:
    case DataItemStatusCannotOpen:
    case DataItemStatusDamaged:
    case DataItemStatusProtected:
        return false;
    default:
        return true;
    }
}

bool DataItem::IsDVD() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->dvd;
}

// A DVD title goes by its label; without one, as for plain files, the stem of the source path is
// used.
std::string DataItem::GetTitle() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    if (m_impl->dvd && !m_impl->dvdLabel.empty())
        return m_impl->dvdLabel;
    return m_impl->source.stem().utf8string();
}

bool DataItem::HasSourcePath(const ioPath& path) const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->source == path;
}

ioPath DataItem::GetSourcePath() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->source;
}

std::vector<ioPath> DataItem::GetSourceParts() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->parts;
}

ioPath DataItem::GetOutputPath() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->output;
}

namespace {

// One counter for the whole program, not one per item: a list can compare a single number to learn
// whether some output name has changed.
std::atomic<std::uint64_t> outputPathChanges{0};

}  // namespace

void DataItem::SetOutputPath(const ioPath& path)
{
    AssignOutputPath(path);
    // After the write: a list that reads the new count finds the new name.
    outputPathChanges.fetch_add(1, std::memory_order_acq_rel);
}

// Stores the path without raising the counter, so a list that watches OutputPathChanges does not
// learn of it. SetOutputPath is the variant that announces the change.
void DataItem::AssignOutputPath(const ioPath& path)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->output = path;
}

std::uint64_t DataItem::OutputPathChanges() { return outputPathChanges.load(std::memory_order_acquire); }

bool DataItem::IsOutputPathCustom() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->outputCustom;
}

void DataItem::SetOutputPathCustom(bool custom)
{
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        m_impl->outputCustom = custom;
    }
    // Raised after the lock is released and even when the flag keeps its value; a needless count
    // costs a watcher no more than one extra look.
    outputPathChanges.fetch_add(1, std::memory_order_acq_rel);
}

DataItem::PresetPtr DataItem::GetPreset() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->preset;
}

// Also derives the trimmed settings anew, so adjustments made earlier through SetTrimmedPreset are
// lost. A null preset resets them to the default.
void DataItem::UpdatePreset(PresetPtr preset)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->preset = std::move(preset);
    m_impl->trimmed = m_impl->preset ? TrimmedPreset(*m_impl->preset) : TrimmedPreset();
}

TrimmedPreset DataItem::GetTrimmedPreset() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->trimmed;
}

void DataItem::SetTrimmedPreset(const TrimmedPreset& preset)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->trimmed = preset;
}

std::string DataItem::GetOutputContainerId() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->trimmed.GetFormatId();
}

// The preview in the returned information is empty; GetPreviewFrame delivers the picture.
MediaInfo DataItem::GetMediaInfo() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->info;
}

bool DataItem::HasStreams() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return !m_impl->info.streams.empty();
}

std::string DataItem::GetSourceContainerId() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->info.containerId;
}

std::int64_t DataItem::GetSourceDuration() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->info.durationUs;
}

void DataItem::UpdateSourceDuration(std::int64_t durationUs)
{
    // Zero or a negative value means no better duration is known, so the probed one stays.
    if (durationUs <= 0)
        return;
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->info.durationUs = durationUs;
}

std::int64_t DataItem::GetSourceFileSize() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->info.fileSize;
}

bool DataItem::IsStillImage() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->info.isStillImage;
}

std::vector<ModelStreamInfo> DataItem::GetVideoStreamsInfo() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->video;
}

std::vector<ModelStreamInfo> DataItem::GetAudioStreamsInfo() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->audio;
}

std::vector<ModelStreamInfo> DataItem::GetEnabledAudioStreamsInfo() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    std::vector<ModelStreamInfo> out;
    for (const auto& s : m_impl->audio)
        if (m_impl->enabledAudio.count(s.streamId))
            out.push_back(s);
    return out;
}

std::vector<ModelStreamInfo> DataItem::GetSubtitleStreamsInfo() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->subtitles;
}

// Returns the position in the audio list, not a stream id: with ids 5, 7 and 9 and only 7 enabled,
// the result is 1. If several are enabled the first counts; -1 means none.
int DataItem::GetSelectedAudioStream() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    for (std::size_t i = 0; i < m_impl->audio.size(); ++i)
        if (m_impl->enabledAudio.count(m_impl->audio[i].streamId))
            return static_cast<int>(i);
    return -1;
}

void DataItem::DisableAllAudioStreams()
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->enabledAudio.clear();
}

// Other enabled streams stay enabled, so choosing exactly one takes a call to
// DisableAllAudioStreams first. An id the source does not have is refused, which keeps
// enabledAudio to ids found in the audio list.
bool DataItem::EnableAudioStream(std::uint32_t streamId, bool enable)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    const bool known = std::any_of(m_impl->audio.begin(), m_impl->audio.end(),
                                   [&](const ModelStreamInfo& s) { return s.streamId == streamId; });
    if (!known)
        return false;
    if (enable)
        m_impl->enabledAudio.insert(streamId);
    else
        m_impl->enabledAudio.erase(streamId);
    return true;
}

// Takes over the choice made in the subtitles manager, which has no effect on
// GetOutputSubtitleTrack until this runs. A number above the count of source subtitle tracks is
// stored as 0: with two tracks, 2 stays 2 and 3 becomes 0.
void DataItem::UpdateSubtitlesSettings()
{
    const std::uint32_t checked = m_subtitles->GetCurrentIndexChecked();
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->subtitleTrack = checked <= m_impl->subtitles.size() ? checked : 0;
}

std::uint32_t DataItem::GetOutputSubtitleTrack() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->subtitleTrack;
}

// Copies the pixels out of the shared frame; HasPreviewFrame answers without that cost.
PreviewFrame DataItem::GetPreviewFrame() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->preview ? *m_impl->preview : PreviewFrame();
}

bool DataItem::HasPreviewFrame() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->preview != nullptr;
}

bool DataItem::IsLowVolume() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->lowVolume;
}

void DataItem::SetLowVolume(bool lowVolume)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->lowVolume = lowVolume;
}

// Gives the source duration, or what the cut controller makes of it when one is set and enabled.
// The controller is fetched under the lock, and the shared pointer keeps it alive for the
// calculation outside, even if RemoveItemSettings drops it meanwhile.
std::int64_t DataItem::GetDestinationDuration(bool /*optimized*/) const
{
    std::shared_ptr<const Proc::SettingsFilterCutController> cut;
    std::int64_t duration = 0;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        duration = m_impl->info.durationUs;
        auto it = m_impl->itemSettings.find(Proc::SettingsFilterCutController::CLASS_ID);
        if (it != m_impl->itemSettings.end())
            cut = std::dynamic_pointer_cast<const Proc::SettingsFilterCutController>(it->second);
    }
    if (cut && cut->IsEnabled())
        return cut->GetResultDuration(duration);
    return duration;
}

// Hands out the stored record itself, not a copy, so a change made through it shows in the item at
// once. Null if there is no record of this class.
Proc::SettingsPtr DataItem::GetItemSettings(const std::string& classId) const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    auto it = m_impl->itemSettings.find(classId);
    return it != m_impl->itemSettings.end() ? it->second : nullptr;
}

// Keeps one record per class id: a new one replaces the old. The pointer is stored as given, so
// the caller shares the record with the item afterwards. Null is ignored.
void DataItem::SetItemSettings(const Proc::SettingsPtr& settings)
{
    if (!settings)
        return;
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->itemSettings[settings->GetClassId()] = settings;
}

void DataItem::RemoveItemSettings(const std::string& classId)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->itemSettings.erase(classId);
}

// The vector is a copy but its streams are the item's own, so edits made through them take effect
// directly and outside this mutex.
std::vector<Proc::SettingsEditStream::SP> DataItem::GetVideoEditStreams() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->videoEdit;
}

std::vector<Proc::SettingsEditStream::SP> DataItem::GetAudioEditStreams() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->audioEdit;
}

std::vector<Proc::SettingsEditStream::SP> DataItem::GetEnabledAudioEditStreams() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    std::vector<Proc::SettingsEditStream::SP> out;
    // Both sizes are checked because ApplySettingsFromItem can bring in an edit list from an item
    // with fewer audio streams. With three streams here and one edit stream, only the first can be
    // returned.
    for (std::size_t i = 0; i < m_impl->audio.size() && i < m_impl->audioEdit.size(); ++i)
        if (m_impl->enabledAudio.count(m_impl->audio[i].streamId))
            out.push_back(m_impl->audioEdit[i]);
    return out;
}

// The wrapper holds a shared pointer and so keeps the item alive. An item not owned by a
// shared_ptr, or already being destroyed, yields null, where shared_from_this would throw.
boost::intrusive_ptr<Proc::ModelItemWithStreams> DataItem::GetModelItemWithStreams()
{
    std::shared_ptr<DataItem> self = weak_from_this().lock();
    if (!self)
        return nullptr;
    return boost::intrusive_ptr<Proc::ModelItemWithStreams>(new Proc::ModelItemFile(std::move(self)));
}

EffectsAvailability DataItem::GetEffectsAvailabilitySettings() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    EffectsAvailability a;
    a.hasVideo = m_impl->video.empty() ? 0 : 1;
    a.hasAudio = m_impl->audio.empty() ? 0 : 1;
    // Judged by the trimmed settings, not the preset, so a container changed for this item alone
    // is taken into account.
    a.picturePreset = Conf::IsImageContainer(m_impl->trimmed.GetFormatId()) ? 1 : 0;
    a.isImage = m_impl->info.isStillImage ? 1 : 0;
    return a;
}

std::string DataItem::GetEditorPageId() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->editorPageId;
}

void DataItem::SetEditorPageId(const std::string& pageId)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->editorPageId = pageId;
}

int DataItem::GetTranscodingFeatures() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->features;
}

bool DataItem::IsTranscodingFeaturesEstimated() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->featuresEstimated;
}

void DataItem::SetTranscodingFeatures(int features, bool estimated)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->features = features;
    m_impl->featuresEstimated = estimated;
}

std::uint32_t DataItem::GetUsedAcceleration() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->usedAcceleration;
}

void DataItem::SetUsedAcceleration(std::uint32_t code)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->usedAcceleration = code;
}

bool DataItem::GetAutoConvertFlag() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->autoConvert;
}

void DataItem::SetAutoConvertFlag(bool autoConvert)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->autoConvert = autoConvert;
}

std::uint64_t DataItem::GetPredictedSize() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->predictedSize;
}

// A stored prediction counts only while the trimmed settings and the resulting duration are those
// it was made for; after a cut from 60 to 40 seconds it is stale. GetPredictedSize does not check
// this and returns the last value either way.
bool DataItem::IsPredictedSizeSet() const
{
    // Fetched before locking: GetDestinationDuration takes the same mutex, and locking it twice in
    // one thread would hang.
    const std::int64_t duration = GetDestinationDuration(true);
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->predictedSizeSet && m_impl->predictedFor == m_impl->trimmed && m_impl->predictedForDuration == duration;
}

// Takes the settings the prediction was made with, which may no longer be the current ones if they
// changed while it was being computed; IsPredictedSizeSet then stays false.
void DataItem::SetPredictedSize(std::uint64_t bytes, const TrimmedPreset& settings)
{
    const std::int64_t duration = GetDestinationDuration(true);
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->predictedSize = bytes;
    m_impl->predictedSizeSet = true;
    m_impl->predictedFor = settings;
    m_impl->predictedForDuration = duration;
}

// Copies the item with its edits as separate records, while immutable parts such as the preview
// are shared. With keepUid the copy stands for the same item and keeps its progress; otherwise it
// gets a new uid and starts at 0. The copy belongs to no tally until SetTally is called on it.
std::shared_ptr<DataItem> DataItem::Clone(bool keepUid) const
{
    std::shared_ptr<DataItem> copy(new DataItem(keepUid ? m_uid : NextUid()));
    copy->m_status.store(m_status.load());
    copy->m_progress.store(keepUid ? m_progress.load() : 0);
    copy->m_checked.store(m_checked.load());
    *copy->m_subtitles = *m_subtitles;

    // Only the source is locked: no other thread can know the copy yet.
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    Impl& to = *copy->m_impl;
    const Impl& from = *m_impl;
    to.source = from.source;
    to.parts = from.parts;
    to.dvdLabel = from.dvdLabel;
    to.dvd = from.dvd;
    to.output = from.output;
    to.outputCustom = from.outputCustom;
    to.preset = from.preset;
    to.trimmed = from.trimmed;
    to.info = from.info;
    to.preview = from.preview;
    to.video = from.video;  // the codec descriptions are immutable and may be shared
    to.audio = from.audio;
    to.subtitles = from.subtitles;
    to.enabledAudio = from.enabledAudio;
    to.subtitleTrack = from.subtitleTrack;
    to.error = from.error;
    to.lowVolume = from.lowVolume;
    // One map for the whole copy, so a record shared by several streams stays shared.
    Proc::SettingsEditStream::SharedCopies copies;
    to.videoEdit = CloneStreams(from.videoEdit, copies);
    to.audioEdit = CloneStreams(from.audioEdit, copies);
    to.itemSettings = CloneSettings(from.itemSettings, copies);
    to.editorPageId = from.editorPageId;
    to.features = from.features;
    to.featuresEstimated = from.featuresEstimated;
    to.usedAcceleration = from.usedAcceleration;
    to.autoConvert = from.autoConvert;
    to.predictedSize = from.predictedSize;
    to.predictedSizeSet = from.predictedSizeSet;
    to.predictedFor = from.predictedFor;
    to.predictedForDuration = from.predictedForDuration;
    to.cutIntervals = from.cutIntervals;
    return copy;
}

// Tells whether two items carry the same edits: subtitles, enabled audio, edit streams, item
// settings and cut intervals. Source, preset, output name and status take no part, so different
// files can compare equal.
bool DataItem::operator==(const DataItem& other) const
{
    if (this == &other)
        return true;
    if (*m_subtitles != *other.m_subtitles)
        return false;
    // Takes both mutexes without risk of deadlock when another thread compares the same two items
    // the other way round. The identity test above is needed for this too, since one mutex must
    // not be locked twice.
    std::scoped_lock lock(m_impl->mutex, other.m_impl->mutex);
    const Impl& a = *m_impl;
    const Impl& b = *other.m_impl;
    return a.enabledAudio == b.enabledAudio && a.subtitleTrack == b.subtitleTrack && StreamsEqual(a.videoEdit, b.videoEdit)
        && StreamsEqual(a.audioEdit, b.audioEdit) && SettingsEqual(a.itemSettings, b.itemSettings)
        && a.cutIntervals == b.cutIntervals;
}

// Takes over the other item's edits, the same parts that operator== compares. Source, preset,
// output name, status and uid stay this item's own.
void DataItem::ApplySettingsFromItem(const DataItem& other)
{
    if (this == &other)
        return;
    *m_subtitles = *other.m_subtitles;
    std::scoped_lock lock(m_impl->mutex, other.m_impl->mutex);
    Impl& to = *m_impl;
    const Impl& from = *other.m_impl;
    // One map serves the three copies below, so a record that the other item uses in several
    // places is also a single record here.
    Proc::SettingsEditStream::SharedCopies copies;
    CopyStreamsInto(to.videoEdit, from.videoEdit, copies);
    CopyStreamsInto(to.audioEdit, from.audioEdit, copies);
    to.itemSettings = CloneSettings(from.itemSettings, copies);
    to.enabledAudio = from.enabledAudio;
    to.subtitleTrack = from.subtitleTrack;
    to.cutIntervals = from.cutIntervals;
}

std::vector<Converter::Entities::CutInterval> DataItem::GetCutIntervals() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->cutIntervals;
}

void DataItem::SetCutIntervals(std::vector<Converter::Entities::CutInterval> intervals)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->cutIntervals = std::move(intervals);
}

}  // namespace Tavrin
