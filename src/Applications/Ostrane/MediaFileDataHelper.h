#pragma once
// The values the media list shows for one engine item: answers the item data roles and
// takes the settable ones. One per listed item, plus one for the joined item.
//
// Reading a role never changes the item. Changes go through SetData and the explicit
// AdjustAudioStreamsToLimit, each of which tells the engine.
#include "src/Applications/Ostrane/MediaFileItemRole.h"

#include "ClientAPI/PresetStorage.h"

#include <QPixmap>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <memory>

namespace Tavrin {

class DataItem;
class TranscoderModel;
struct ModelStreamInfo;

class MediaFileDataHelper {
public:
    MediaFileDataHelper(std::uint32_t uid, TranscoderModel& model,
                        boost::intrusive_ptr<const ClientAPI::PresetStorage> presetStorage = nullptr);
    ~MediaFileDataHelper();
    MediaFileDataHelper(const MediaFileDataHelper&) = delete;
    MediaFileDataHelper& operator=(const MediaFileDataHelper&) = delete;

    // Fetches the engine item again.
    void Update();
    std::uint32_t GetUid() const { return m_uid; }

    QVariant GetData(int role) const;
    bool SetData(int role, const QVariant& value);

    QVariant GetTitle() const;
    QVariant GetDuration() const;
    QVariant GetInputSize() const;
    QVariant GetPreviewType() const;
    QVariant GetPreview() const;
    QVariant HasVideoEffects() const;
    QVariant HasAudioEffects() const;
    QVariant GetStatus() const;
    QVariant GetProgress() const;
    QVariant GetAcceleration() const;
    QVariant GetCopyRefusal() const;
    QVariant GetOutputFileName() const;
    QVariant GetOutputSize() const;
    SizePair GetJoinedOutputSize() const;
    QVariant GetAutoConversion() const;
    QVariant IsOutputSizeAdjustable() const;
    QVariant GetBitrateQuality() const;
    QVariant GetInputContainerName() const;
    QVariant GetOutputContainerName() const;
    QVariant GetErrorMessage() const;
    QVariant GetVideoStreamList() const;
    QVariant GetAudioStreamList() const;
    QVariant GetSelectedAudioStreams() const;
    QVariant GetLimitOfAudioStreamsForCurrentPreset() const;
    QVariant HasCompatibleStreamsCount() const;
    QVariant GetSubtitleManager() const;
    QVariant GetProcessingError() const;
    QVariant HasLowVolume() const;
    QVariant IsItemSelected() const;
    QVariant GetInputItemResolution() const;
    QVariant GetOutputItemResolution() const;
    QVariant GetInputItemBitrate() const;
    QVariant GetOutputItemBitrate() const;
    QVariant GetInputItemCodecName() const;
    QVariant GetOutputItemCodecName() const;
    // Role 299: one label per source audio track of what the output will hold for it.
    QVariant GetOutputAudioStreamList() const;

    bool SetItemSelected(const QVariant& value);
    // One file name that stays in the item's output folder and is not the source file.
    bool SetOutputFileName(const QVariant& value);
    bool SetSelectedAudioStreams(const QVariant& value);
    bool FlushLocaleCaches();
    bool UpdateSubtitlesSettings();
    bool ApplySubtitlesToAllItems(const QVariant& value);
    bool ApplyBitrateToAllItems(const QVariant& value);

    // Builds the stream label lists once (again after FlushLocaleCaches).
    void FillStreamsInfo();
    // Brings the enabled audio streams within the output format's limit (and, until the
    // user chose, enables them all when they fit). Tells the engine when it changed anything.
    bool AdjustAudioStreamsToLimit();

    static QString GetLabelForVideoStream(const ModelStreamInfo& stream);
    static QString GetLabelForAudioStream(const ModelStreamInfo& stream);
    static void FillStreamsPresentationVideo(const std::vector<ModelStreamInfo>& streams, QStringList& labels,
                                             const QString& noneText);
    static void FillStreamsPresentationAudio(const std::vector<ModelStreamInfo>& streams, QStringList& labels,
                                             const QString& noneText);

private:
    // The audio-stream limit of a container's format; 0 = no limit.
    static std::int64_t AudioLimitOf(const std::string& container);

    std::uint32_t m_uid;
    TranscoderModel* m_model;
    std::shared_ptr<DataItem> m_item;
    boost::intrusive_ptr<const ClientAPI::PresetStorage> m_presetStorage;  // kept for the item's presets
    bool m_streamsFilled = false;
    bool m_audioStreamsEdited = false;
    QStringList m_videoLabels;
    QStringList m_audioLabels;
    mutable QPixmap m_preview;
};

// A channel layout name as the list shows it.
QString FormatLayout(const std::string& layout);
// A codec id as the list shows it ("h264" -> "H.264").
QString FormatCodecName(const std::string& codecId);
// The error message of an item whose source file is not there (role 278).
QString SourceNotFoundMessage();
// The message of a source that is there but may not be read (its permissions).
QString SourceNotReadableMessage();
// An ISO 639 language code as the list shows it ("eng" -> "English"); empty for none.
QString FormatLanguage(const std::string& code);

}  // namespace Tavrin
