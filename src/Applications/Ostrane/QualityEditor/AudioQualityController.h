#pragma once
// The rules of an audio item's quality editor: an edited copy of the item's output settings,
// the bitrates the output codec allows, a constant bitrate from them or a VBR quality, the
// output size (computed, and predicted for items of at most ten minutes) and, on Accept,
// the edited settings written back into the item.
#include "Transcoder/SizePrediction/IItemSizePredictor.h"
#include "Transcoder/TrimmedPreset.h"
#include "src/Applications/Ostrane/Progress.h"
#include "src/Applications/Ostrane/QualityEditor/BitrateQualityController.h"

#include <QObject>
#include <QSharedPointer>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tavrin::Converter {

class AudioQualityEditorWidget;

class AudioQualityController : public BitrateQualityController, public IItemSizePredictorObserver {
    Q_OBJECT
public:
    AudioQualityController(IDataItemSourceChangeable& source, QObject* parent);
    ~AudioQualityController() override;

    void SetEditorWidget(const QSharedPointer<AudioQualityEditorWidget>& widget);
    void SetSizePredictor(const std::shared_ptr<IItemSizePredictor>& predictor);
    void PredictOutputSize();

    void OnSizePredicted(bool success, unsigned long size) override;

    const std::vector<std::uint64_t>& GetAvailableBitrates() const { return m_availableBitrates; }
    bool IsSizePredictionWanted() const { return m_sizePredictionWanted; }
    std::string GetAudioCodecId() const;

public slots:
    void SetBitrateType(Tavrin::Converter::BitrateType type);
    void SetBitrate(unsigned long long bitrate);
    void SetVBRQuality(int quality);
    void SetPreviewClipStatus(bool running);
    void SetPreviewClipProgress(const Progress& progress);

private:
    void LoadItemSettings(std::optional<BitrateType> requested) override;
    void UpdateMinMaxBitrate() override;
    void CorrectAvaliableBitrates(const Conf::IDataHelper& helper, const std::vector<std::int64_t>& allowed,
                                  std::vector<std::uint64_t>& corrected) const;
    std::string GetAudioAutoCodec() const;
    void InitializeEditor() override;
    void UpdateEditorQuality();
    void OnOutputSizeStatusChanged();
    void UpdateApplyAndReset() override;

    std::vector<std::uint64_t> m_availableBitrates;
    bool m_sizePredictionWanted = false;
    bool m_vorbis = true;
    QSharedPointer<AudioQualityEditorWidget> m_widget;
    std::shared_ptr<IItemSizePredictor> m_sizePredictor;
};

}  // namespace Tavrin::Converter
