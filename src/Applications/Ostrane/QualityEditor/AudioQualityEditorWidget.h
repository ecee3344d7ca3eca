#pragma once
// The pop-up panel of an audio item's quality editor: a slider over the bitrates the codec
// allows or a VBR quality slider, the bitrate type, the bitrate, the output size (with a
// loading animation while it is predicted), a preview clip with its length, "Apply bitrate
// to all files", Apply and Reset. It holds no rules: the controller fills it (with its
// signals blocked) and the signals report what the user did.
#include "Core/PropagateConstPtr.h"
#include "Transcoder/SizePrediction/IItemSizePredictor.h"
#include "src/Applications/Ostrane/QualityEditor/BitrateQualityEditorWidget.h"

#include <QString>

#include <vector>

namespace Tavrin::Converter {

class AudioQualityEditorWidget : public BitrateQualityEditorWidget {
    Q_OBJECT
    Q_PROPERTY(QString loadingAnimation READ GetLoadingAnimation WRITE SetLoadingAnimation)
public:
    explicit AudioQualityEditorWidget(QWidget* parent = nullptr);
    ~AudioQualityEditorWidget() override;

    void SetBitrateType(BitrateType type);
    void SetBitrateTypeSelectionEnabled(bool enabled);
    void SetFileSize(unsigned long long size);
    void SetSizeStatus(IItemSizePredictor::Status status);
    void SetBitrate(unsigned long long bitrate);
    void SetAvailableBitrateList(const std::vector<unsigned long long>& bitrates);
    void SetPreviewClipStatus(bool running);
    void SetEnabled(bool enabled, DisabledReason reason);

    QString GetLoadingAnimation() const;
    void SetLoadingAnimation(const QString& fileName);

private slots:
    void OnQualitySliderChanged(int value);
    void OnBitrateComboBoxSelected(int index);

private:
    struct UI;
    void Retranslate() override;
    void RefreshLabels() override;
    void ClearEditFocus() override;
    void OnSizeTimer();

    std::vector<unsigned long long> m_availableBitrates;
    PropagateConstPtr<UI> m_ui;
};

}  // namespace Tavrin::Converter
