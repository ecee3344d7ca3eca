#pragma once
// One media item of the conversion model: its source and what loading learnt of it,
// its output path and preset, its effect settings and its conversion state.
//
// Shared between the model, the GUI thread and worker threads. Status and progress are
// atomic; every other field is guarded by the item's own lock, and getters return copies.
// The edit streams and records handed out are shared with the item (writing through
// them changes the item); the subtitles manager is the item's own, lives as long as the
// item and is where the GUI makes the subtitle choice.
#include "Conf/IPreset.h"
#include "Core/PropagateConstPtr.h"
#include "Core/Exception.h"
#include "Core/ioPath.h"
#include "Proc/ProcessingError.h"
#include "Proc/Settings/Settings.h"
#include "Proc/Settings/SettingsEditStream.h"
#include "Transcoder/CutInterval.h"
#include "Transcoder/DataItemStatus.h"
#include "Transcoder/MediaInfo.h"
#include "Transcoder/ModelStreamInfo.h"
#include "Transcoder/SubtitlesManager.h"
#include "Transcoder/TrimmedPreset.h"

#include <boost/intrusive_ptr.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Tavrin {

namespace Proc {
class ModelItemWithStreams;
}
namespace Details {
struct ProbedInput;
}

// Loading the media information of a source failed; the item's status and error say why.
TAVRIN_DECLARE_EXCEPTION(MediaInfoException, Exception);

// Four one-byte flags, in this order.
struct EffectsAvailability {
    std::uint8_t hasVideo = 0;
    std::uint8_t hasAudio = 0;
    std::uint8_t picturePreset = 0;  // the output preset writes a still image
    std::uint8_t isImage = 0;        // the source is a still image
};

class DataItem : public std::enable_shared_from_this<DataItem> {
public:
    using PresetPtr = Conf::IPresetPtr;

    struct ExtractOptions {
        std::chrono::milliseconds timeout{20000};
        const std::atomic<bool>* abort = nullptr;  // not owned
        // Measure the selected audio stream from a short sample and set the low-volume flag.
        bool detectLowVolume = true;
    };

    // A new item with a fresh uid, status 0 (analysing), checked.
    DataItem(const ioPath& source, PresetPtr preset);
    // The same with the trimmed preset already made of that preset, so that many new items
    // share one (a copy costs nothing until an item changes its own).
    DataItem(const ioPath& source, PresetPtr preset, const TrimmedPreset& trimmed);
    ~DataItem();
    DataItem(const DataItem&) = delete;
    DataItem& operator=(const DataItem&) = delete;

    // Makes the item one DVD title read from its VOB parts in order; call before loading.
    void SetDvdTitle(std::vector<ioPath> parts, std::string label);

    // Loads the media information from the source, blocking; with detectLowVolume also
    // decodes a few seconds of the selected audio stream for the low-volume flag. On failure the status
    // (5 or 6) and the processing error are set and MediaInfoException is thrown.
    void ExtractStreamsInfo();
    void ExtractStreamsInfo(const ExtractOptions& options);

    std::uint32_t GetUid() const { return m_uid; }

    DataItemStatus GetStatus() const { return m_status.load(); }
    void SetStatus(DataItemStatus status);
    int GetProgress() const { return m_progress.load(); }
    void SetProgress(int percent) { m_progress.store(percent); }
    Proc::ProcessingError GetProcessingError() const;
    void SetProcessingError(const Proc::ProcessingError& error);
    // Waits as ready again, as before any conversion: no error, no progress.
    void ResetToReady();

    bool IsChecked() const { return m_checked.load(); }
    void SetChecked(bool checked);

    // What a list keeps count of among its items, moved by each item as its flags change,
    // so the list has its counts without going over its items.
    struct Tally {
        std::atomic<std::int64_t> checked{0};
        std::atomic<std::int64_t> analysing{0};
    };
    // Counts the item in the tally (nullptr: in none) from now on; it leaves the one before.
    void SetTally(std::shared_ptr<Tally> tally);
    // Loaded and openable: ready, converting, finished, failed or being exported.
    bool IsValidForTranscoding() const;
    bool IsDVD() const;
    // The file name without extension, or the disc name of a DVD (UTF-8).
    std::string GetTitle() const;

    ioPath GetSourcePath() const;
    // GetSourcePath() == path, without the copy.
    bool HasSourcePath(const ioPath& path) const;
    // The DVD title's parts; empty for a plain file.
    std::vector<ioPath> GetSourceParts() const;
    ioPath GetOutputPath() const;
    void SetOutputPath(const ioPath& path);
    // The list's own assignment of names, which keeps track of what it gave: not counted
    // in OutputPathChanges.
    void AssignOutputPath(const ioPath& path);
    // How many times SetOutputPath or SetOutputPathCustom was called on any item so far: a
    // list that finds it unchanged since it named its items knows none was renamed since.
    static std::uint64_t OutputPathChanges();
    // True once the output path was set for this item alone (not by the folder rules).
    bool IsOutputPathCustom() const;
    void SetOutputPathCustom(bool custom);

    PresetPtr GetPreset() const;
    // Takes a new preset; the trimmed preset starts again from it.
    void UpdatePreset(PresetPtr preset);
    TrimmedPreset GetTrimmedPreset() const;
    void SetTrimmedPreset(const TrimmedPreset& preset);
    // The container id of the output (from the trimmed preset); empty without a preset.
    std::string GetOutputContainerId() const;

    // What loading found; empty before loading and after a failure. Its preview frame stays
    // empty: GetPreviewFrame gives it.
    MediaInfo GetMediaInfo() const;
    // Loading found streams: !GetMediaInfo().streams.empty(), without the copy.
    bool HasStreams() const;
    // The source's container id ("mp4", "mkv"); empty before loading.
    std::string GetSourceContainerId() const;
    std::int64_t GetSourceDuration() const;
    // The length a conversion found by reading the whole source, where the container's
    // was only an estimate.
    void UpdateSourceDuration(std::int64_t durationUs);
    std::int64_t GetSourceFileSize() const;
    bool IsStillImage() const;

    std::vector<ModelStreamInfo> GetVideoStreamsInfo() const;
    std::vector<ModelStreamInfo> GetAudioStreamsInfo() const;
    std::vector<ModelStreamInfo> GetEnabledAudioStreamsInfo() const;
    std::vector<ModelStreamInfo> GetSubtitleStreamsInfo() const;
    // Position in GetAudioStreamsInfo of the first enabled audio stream; -1 when none.
    int GetSelectedAudioStream() const;
    void DisableAllAudioStreams();
    // Enables or disables the audio stream with this stream id; false when there is none.
    bool EnableAudioStream(std::uint32_t streamId, bool enable = true);

    SubtitlesManager* GetSubtitlesManager() { return m_subtitles.get(); }
    const SubtitlesManager* GetSubtitlesManager() const { return m_subtitles.get(); }
    // Takes the subtitles manager's choice into the output settings.
    void UpdateSubtitlesSettings();
    // The subtitle track chosen for the output: 0 none, else 1 .. number of tracks.
    std::uint32_t GetOutputSubtitleTrack() const;

    PreviewFrame GetPreviewFrame() const;
    // Without copying the frame's pixels.
    bool HasPreviewFrame() const;
    // The selected audio stream is so quiet that a volume boost should be offered.
    bool IsLowVolume() const;
    void SetLowVolume(bool lowVolume);

    // The output duration in µs: the source duration with the cut record's erased parts
    // taken out. Both forms read the current cut record.
    std::int64_t GetDestinationDuration(bool optimized) const;

    // Item-level records (the cut, soft subtitles), one per class id.
    Proc::SettingsPtr GetItemSettings(const std::string& classId) const;
    void SetItemSettings(const Proc::SettingsPtr& settings);
    void RemoveItemSettings(const std::string& classId);

    // One edit stream per output stream; empty before loading.
    std::vector<Proc::SettingsEditStream::SP> GetVideoEditStreams() const;
    std::vector<Proc::SettingsEditStream::SP> GetAudioEditStreams() const;
    // The audio edit streams of the enabled audio streams, in stream order.
    std::vector<Proc::SettingsEditStream::SP> GetEnabledAudioEditStreams() const;

    // The item's processing view (Transcoder/ModelItemWithStreams.h); it holds the item.
    // Empty for an item that is not owned by a std::shared_ptr.
    boost::intrusive_ptr<Proc::ModelItemWithStreams> GetModelItemWithStreams();

    EffectsAvailability GetEffectsAvailabilitySettings() const;
    // The editor page last opened for the item.
    std::string GetEditorPageId() const;
    void SetEditorPageId(const std::string& pageId);

    // Acceleration kind chosen for the item (TranscodingFeatures: 1 no re-encoding,
    // 2 Intel, 3 none, 4 NVIDIA, 5 AMD) and whether it is only an estimate.
    int GetTranscodingFeatures() const;
    bool IsTranscodingFeaturesEstimated() const;
    void SetTranscodingFeatures(int features, bool estimated);
    // The acceleration the last conversion used (1 QUICKPASS, 2 IM_HW, 3 IM_SW, 4 NVENC,
    // anything else none); a numbering of its own, unlike the features above.
    std::uint32_t GetUsedAcceleration() const;
    void SetUsedAcceleration(std::uint32_t code);
    bool GetAutoConvertFlag() const;
    void SetAutoConvertFlag(bool autoConvert);
    // Predicted output size in bytes, made for the output settings given and the output
    // length of that moment; it stands only while the item still has those, so a size
    // predicted for other settings is never shown for these.
    std::uint64_t GetPredictedSize() const;
    bool IsPredictedSizeSet() const;
    void SetPredictedSize(std::uint64_t bytes, const TrimmedPreset& settings);
    // The cut editor's fragments; they travel with clones and with ApplySettingsFromItem.
    std::vector<Converter::Entities::CutInterval> GetCutIntervals() const;
    void SetCutIntervals(std::vector<Converter::Entities::CutInterval> intervals);

    // A deep copy. keepUid: the editors' working copy with the same uid; otherwise a new
    // item (fresh uid) for the list.
    std::shared_ptr<DataItem> Clone(bool keepUid) const;
    // True exactly when the settings that ApplySettingsFromItem takes over are equal.
    bool operator==(const DataItem& other) const;
    bool operator!=(const DataItem& other) const { return !(*this == other); }
    // Takes over the other item's effects, cut, crop, rotation, audio choice and
    // subtitles (deep copies); afterwards this item equals the other.
    void ApplySettingsFromItem(const DataItem& other);

private:
    explicit DataItem(std::uint32_t uid);  // an empty item, for Clone
    static std::uint32_t NextUid();
    void ApplyMediaInfo(MediaInfo info);
    // input: the probe's opened source, read again when present.
    void DetectLowVolume(const ExtractOptions& options, Details::ProbedInput* input);

    const std::uint32_t m_uid;
    std::atomic<DataItemStatus> m_status{DataItemStatusAnalyzing};
    std::atomic<int> m_progress{0};
    std::atomic<bool> m_checked{true};
    std::mutex m_tallyMutex;  // a change of the flags above and the tally's count go together
    std::shared_ptr<Tally> m_tally;
    std::unique_ptr<SubtitlesManager> m_subtitles;
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin
