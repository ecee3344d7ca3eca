#pragma once
// The rules of an audio item's quality editor: an edited copy of the item's output settings,
// the bitrates the output codec allows, a constant bitrate from them or a VBR quality, the
// output size (computed, and predicted for items of at most ten minutes) and, on Accept,
// the edited settings written back into the item.
#include "Transcoder/SizePrediction/IItemSizePredictor.h"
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
#include <vector>

namespace Tavrin {
class DataItem;
class IDataItemSourceChangeable;
}  // namespace Tavrin

namespace Tavrin::Converter {

class AudioQualityEditorWidget;

class AudioQualityController : public QObject, public IQualityController, public IItemSizePredictorObserver {
    Q_OBJECT
public:
    AudioQualityController(IDataItemSourceChangeable& source, QObject* parent);
    ~AudioQualityController() override;

    void SetItem(std::uint32_t uid);
    void SetEditorWidget(const QSharedPointer<AudioQualityEditorWidget>& widget);
    void SetSizePredictor(const std::shared_ptr<IItemSizePredictor>& predictor);
    void PredictOutputSize();

    Quality GetQualityLevel() const override;
    void Accept() override;
    void OnSizePredicted(bool success, unsigned long size) override;

    static BitrateType GetPresetBitrateType(const TrimmedPreset& preset);

    // For the tests and the mediator: what the editor currently holds.
    const TrimmedPreset& GetPreset() const { return m_preset; }
    std::uint64_t GetCurrentBitrate() const { return m_currentBitrate; }
    std::uint64_t GetDefaultBitrate() const { return m_defaultBitrate; }
    std::pair<std::uint64_t, std::uint64_t> GetBitrateBounds() const { return {m_minBitrate, m_maxBitrate}; }
    const std::vector<std::uint64_t>& GetAvailableBitrates() const { return m_availableBitrates; }
    std::uint64_t GetOutputSize() const { return m_outputSize; }
    BitrateType GetBitrateType() const { return m_bitrateType; }
    int GetVBRQuality() const { return m_vbrQuality; }
    bool IsEditable() const { return m_editable; }
    bool IsVBRAllowed() const { return m_vbrAllowed; }
    bool IsSizePredictionWanted() const { return m_sizePredictionWanted; }
    std::string GetAudioCodecId() const;

public slots:
    void SetBitrateType(Tavrin::Converter::BitrateType type);
    void SetBitrate(unsigned long long bitrate);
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
    void CorrectAvaliableBitrates(const Conf::IDataHelper& helper, const std::vector<std::int64_t>& allowed,
                                  std::vector<std::uint64_t>& corrected) const;
    std::string GetAudioAutoCodec() const;
    void InitializeEditor();
    void UpdateEditorQuality();
    void OnOutputSizeStatusChanged();
    void UpdateApplyAndReset();
    // The engine's bitrate estimate of a preset for the item: (first, second) in bit/s.
    std::pair<std::uint64_t, std::uint64_t> Estimate(const TrimmedPreset& preset, bool mainOnly) const;
    std::uint64_t SizeOf(std::uint64_t bitrate) const;

    IDataItemSourceChangeable& m_source;
    std::shared_ptr<DataItem> m_item;
    TrimmedPreset m_preset;
    bool m_hasAudio = true;
    BitrateType m_bitrateType = CBR;
    std::uint64_t m_defaultBitrate = 0;
    std::uint64_t m_currentBitrate = 0;
    std::uint64_t m_minBitrate = 0;
    std::uint64_t m_maxBitrate = 0;
    std::uint64_t m_outputSize = 0;
    std::uint64_t m_minFileSize = 0;
    std::uint64_t m_maxFileSize = 0;
    std::uint64_t m_otherStreamsSize = 0;
    std::vector<std::uint64_t> m_availableBitrates;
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
    bool m_sizePredictionWanted = false;
    bool m_vorbis = true;
    QSharedPointer<AudioQualityEditorWidget> m_widget;
    std::shared_ptr<IItemSizePredictor> m_sizePredictor;
};

}  // namespace Tavrin::Converter
