#pragma once
// The pop-up panel of an audio item's quality editor: a slider over the bitrates the codec
// allows or a VBR quality slider, the bitrate type, the bitrate, the output size (with a
// loading animation while it is predicted), a preview clip with its length, "Apply bitrate
// to all files", Apply and Reset. It holds no rules: the controller fills it (with its
// signals blocked) and the signals report what the user did.
#include "Core/PropagateConstPtr.h"
#include "Gui/MFrame.h"
#include "Transcoder/SizePrediction/IItemSizePredictor.h"
#include "src/Applications/Ostrane/Progress.h"
#include "src/Applications/Ostrane/QualityEditor/QualitySliderConverter.h"
#include "src/Applications/Ostrane/QualityEditor/Types.h"
#include "src/Applications/Ostrane/Utils/IntervalScaler.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace Tavrin::Converter {

using UnitScaler = Utils::IntervalScaler<unsigned long long, double, QString>;
// The units of sizes ("B" .. "TB") and bitrates ("b/s" .. "Gb/s"), translated, at value.
UnitScaler MakeFileSizeScaler(unsigned long long value = 0);
UnitScaler MakeBitrateScaler(unsigned long long value = 0);

class AudioQualityEditorWidget : public GUI::MFrame {
    Q_OBJECT
    Q_PROPERTY(QString loadingAnimation READ GetLoadingAnimation WRITE SetLoadingAnimation)
public:
    enum DisabledReason { NoMediaStreams = 0, SizeNotChangeable = 1 };

    explicit AudioQualityEditorWidget(QWidget* parent = nullptr);
    ~AudioQualityEditorWidget() override;

    void SetQuality(Quality quality);
    void SetBitrateType(BitrateType type);
    void SetBitrateTypeSelectionEnabled(bool enabled);
    void SetFileSize(unsigned long long size);
    void SetFileSizeBounds(unsigned long long minimum, unsigned long long maximum);
    void SetSizeStatus(IItemSizePredictor::Status status);
    void SetBitrate(unsigned long long bitrate);
    void SetAvailableBitrateList(const std::vector<unsigned long long>& bitrates);
    void SetBitrateBounds(unsigned long long current, unsigned long long minimum, unsigned long long maximum,
                          unsigned long long defaultBitrate);
    void SetVBRQuality(int quality);
    void SetPreviewClipDuration(long long duration);
    void SetPreviewClipDurationBounds(long long minimum, long long maximum);
    void SetPreviewClipStatus(bool running);
    void SetPreviewClipProgress(const Progress& progress);
    void SetEnabled(bool enabled, DisabledReason reason);
    void SetApplyToAll(bool applyToAll);
    void SetApplyEnabled(bool enabled);
    void SetResetEnabled(bool enabled);
    void ResetToDefaults();

    QString GetLoadingAnimation() const;
    void SetLoadingAnimation(const QString& fileName);

signals:
    void BitrateTypeChanged(Tavrin::Converter::BitrateType type);
    void BitrateEdited(Tavrin::Converter::Bitrate bitrate);
    void PreviewClipDurationChanged(Tavrin::Converter::avTime duration);
    void VBRQualityEdited(Tavrin::Converter::VBRQuality quality);
    void ApplyToAllChanged(bool applyToAll);
    void PreviewClipRequested();
    void PreviewClipAborted();
    void Accepted();
    void Reset();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void OnQualitySliderChanged(int value);
    void OnVBRSliderChanged(int value);
    void OnBitrateComboBoxSelected(int index);
    void OnPreviewTimeChanged(double minutes);

private:
    struct UI;
    void RefreshLabels();
    void OnSizeTimer();

    Quality m_quality = Undefined;
    UnitScaler m_bitrateScaler;
    UnitScaler m_fileSizeScaler;
    unsigned long long m_minBitrate = 0;
    unsigned long long m_maxBitrate = 0;
    std::vector<unsigned long long> m_availableBitrates;
    unsigned long long m_minFileSize = 0;
    unsigned long long m_maxFileSize = 0;
    QualitySliderConverter m_sliderConverter;
    PropagateConstPtr<UI> m_ui;
    bool m_updating = false;
};

}  // namespace Tavrin::Converter
