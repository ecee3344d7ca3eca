#pragma once
// The pop-up panel of a video item's quality editor, the twin of the audio one: a 0 .. 1000
// slider mapped onto bitrates around the preset's own, spin boxes for a typed file size or
// bitrate, or a VBR quality slider, the bitrate type, a preview clip with its length,
// "Apply bitrate to all files", Apply and Reset. Only one of the CBR and VBR frames shows.
#include "Core/PropagateConstPtr.h"
#include "src/Applications/Ostrane/QualityEditor/BitrateQualityEditorWidget.h"

namespace Tavrin::Converter {

class VideoQualityEditorWidget : public BitrateQualityEditorWidget {
    Q_OBJECT
public:
    explicit VideoQualityEditorWidget(QWidget* parent = nullptr);
    ~VideoQualityEditorWidget() override;

    void SetBitrateType(BitrateType type);
    void SetBitrateTypeSelectionEnabled(bool enabled);
    void SetFileSize(unsigned long long size);
    void SetBitrate(unsigned long long bitrate);
    void SetPreviewClipStatus(bool running);
    void SetEnabled(bool enabled, DisabledReason reason);

    const QualitySliderConverter& GetSliderConverter() const { return m_sliderConverter; }

signals:
    void FileSizeEdited(Tavrin::Converter::ioSize size);

private slots:
    void OnQualitySliderChanged(int value);
    void OnFileSizeSpinBoxChanged(double value);
    void OnBitrateSpinBoxChanged(double value);

private:
    struct UI;
    void Retranslate() override;
    void ClearEditFocus() override;

    PropagateConstPtr<UI> m_ui;
};

}  // namespace Tavrin::Converter
