#pragma once
// The rules of a video item's quality editor, the twin of the audio one without bitrate
// list, prediction or automatic codec: a constant bitrate within the codec's bounds or a
// VBR quality, and a file size that the user may type, from which the bitrate follows.
#include "Transcoder/TrimmedPreset.h"
#include "src/Applications/Ostrane/Progress.h"
#include "src/Applications/Ostrane/QualityEditor/IQualityController.h"

#include <QObject>
#include <QSharedPointer>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace Tavrin {
class DataItem;
class IDataItemSourceChangeable;
}  // namespace Tavrin

namespace Tavrin::Converter {

class VideoQualityEditorWidget;

class VideoQualityController : public QObject, public IQualityController {
    Q_OBJECT
public:
    VideoQualityController(IDataItemSourceChangeable& source, QObject* parent);
    ~VideoQualityController() override;

    void SetItem(std::uint32_t uid);
    void SetEditorWidget(const QSharedPointer<VideoQualityEditorWidget>& widget);

    Quality GetQualityLevel() const override;
    void Accept() override;

    static BitrateType GetPresetBitrateType(const TrimmedPreset& preset);

    const TrimmedPreset& GetPreset() const { return m_preset; }
    std::uint64_t GetCurrentBitrate() const { return m_currentBitrate; }
    std::uint64_t GetDefaultBitrate() const { return m_defaultBitrate; }
    std::pair<std::uint64_t, std::uint64_t> GetBitrateBounds() const { return {m_minBitrate, m_maxBitrate}; }
    std::pair<std::uint64_t, std::uint64_t> GetFileSizeBounds() const { return {m_minFileSize, m_maxFileSize}; }
    std::uint64_t GetOtherStreamsSize() const { return m_otherStreamsSize; }
    std::uint64_t GetOutputSize() const { return m_outputSize; }
    std::int64_t GetDuration() const { return m_duration; }
    BitrateType GetBitrateType() const { return m_bitrateType; }
    int GetVBRQuality() const { return m_vbrQuality; }
    bool IsEditable() const { return m_editable; }
    bool IsVBRAllowed() const { return m_vbrAllowed; }

public slots:
    void SetBitrateType(Tavrin::Converter::BitrateType type);
    void SetBitrate(unsigned long long bitrate);
    void SetFileSize(unsigned long long size);
    void SetVBRQuality(int quality);
    void SetApplyBitrateToAll(bool applyToAll);
    void Reset();
    void SetPreviewClipDuration(long long duration);
    void OnPreviewClipRequested();
    void SetPreviewClipStatus(bool running);
    void SetPreviewClipProgress(const Progress& progress);

signals:
    void PreviewClipRequested(std::uint32_t itemUid, Tavrin::Converter::avTime clipDuration);
    void PreviewClipAborted();
    void BitrateTypeChanged(Tavrin::Converter::BitrateType type);
    void ApplyBitrateToAll(std::uint32_t itemUid);

private:
    void LoadItemSettings(std::optional<BitrateType> requested);
    void UpdateMinMaxBitrate();
    void InitializeEditor();
    void UpdateEditorQuality();
    void UpdateApplyAndReset();
    std::pair<std::uint64_t, std::uint64_t> Estimate(const TrimmedPreset& preset, bool mainOnly) const;
    std::uint64_t SizeOf(std::uint64_t bitrate) const;

    IDataItemSourceChangeable& m_source;
    std::shared_ptr<DataItem> m_item;
    TrimmedPreset m_preset;
    bool m_hasStreams = true;
    BitrateType m_bitrateType = CBR;
    std::uint64_t m_defaultBitrate = 0;
    std::uint64_t m_currentBitrate = 0;
    std::uint64_t m_minBitrate = 0;
    std::uint64_t m_maxBitrate = 0;
    std::uint64_t m_outputSize = 0;
    std::uint64_t m_minFileSize = 0;
    std::uint64_t m_maxFileSize = 0;
    std::uint64_t m_otherStreamsSize = 0;
    int m_vbrQuality = 80;
    bool m_vbrAllowed = true;
    bool m_applyToAll = false;
    std::int64_t m_duration = 0;
    std::int64_t m_previewClipDuration = 30000000;
    bool m_editable = false;
    // What the last Accept wrote and whether it asked for all files: closing the pop-up after
    // Apply accepts again, and that must not write or ask twice.
    std::optional<TrimmedPreset> m_accepted;
    bool m_acceptedToAll = false;
    QSharedPointer<VideoQualityEditorWidget> m_widget;
};

}  // namespace Tavrin::Converter
