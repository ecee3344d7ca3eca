#pragma once
// The pop-up panel of a video item's quality editor, the twin of the audio one: a 0 .. 1000
// slider mapped onto bitrates around the preset's own, spin boxes for a typed file size or
// bitrate, or a VBR quality slider, the bitrate type, a preview clip with its length,
// "Apply bitrate to all files", Apply and Reset. Only one of the CBR and VBR frames shows.
#include "Core/PropagateConstPtr.h"
#include "Gui/MFrame.h"
#include "src/Applications/Ostrane/Progress.h"
#include "src/Applications/Ostrane/QualityEditor/AudioQualityEditorWidget.h"
#include "src/Applications/Ostrane/QualityEditor/QualitySliderConverter.h"
#include "src/Applications/Ostrane/QualityEditor/Types.h"

namespace Tavrin::Converter {

class VideoQualityEditorWidget : public GUI::MFrame {
    Q_OBJECT
public:
    enum DisabledReason { NoMediaStreams = 0, SizeNotChangeable = 1 };

    explicit VideoQualityEditorWidget(QWidget* parent = nullptr);
    ~VideoQualityEditorWidget() override;

    void SetQuality(Quality quality);
    void SetBitrateType(BitrateType type);
    void SetBitrateTypeSelectionEnabled(bool enabled);
    void SetFileSize(unsigned long long size);
    void SetFileSizeBounds(unsigned long long minimum, unsigned long long maximum);
    void SetBitrate(unsigned long long bitrate);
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

    const QualitySliderConverter& GetSliderConverter() const { return m_sliderConverter; }

signals:
    void BitrateTypeChanged(Tavrin::Converter::BitrateType type);
    void BitrateEdited(Tavrin::Converter::Bitrate bitrate);
    void FileSizeEdited(Tavrin::Converter::ioSize size);
    void VBRQualityEdited(Tavrin::Converter::VBRQuality quality);
    void PreviewClipDurationChanged(Tavrin::Converter::avTime duration);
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
    void OnFileSizeSpinBoxChanged(double value);
    void OnBitrateSpinBoxChanged(double value);
    void OnPreviewTimeChanged(double minutes);

private:
    struct UI;
    void RefreshLabels();
    void ClearSpinFocus();

    Quality m_quality = Undefined;
    UnitScaler m_bitrateScaler;
    UnitScaler m_fileSizeScaler;
    unsigned long long m_minBitrate = 0;
    unsigned long long m_maxBitrate = 0;
    unsigned long long m_minFileSize = 0;
    unsigned long long m_maxFileSize = 0;
    QualitySliderConverter m_sliderConverter;
    PropagateConstPtr<UI> m_ui;
    bool m_updating = false;
};

}  // namespace Tavrin::Converter
