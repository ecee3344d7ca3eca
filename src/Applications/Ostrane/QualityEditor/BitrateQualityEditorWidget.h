#pragma once
// What the audio and video quality editor pop-ups share: the quality and VBR sliders'
// state, the preview clip's length and progress, "Apply bitrate to all files", Apply and
// Reset, the units of sizes and bitrates and the signals that report what the user did.
// Each pop-up creates its controls through the helpers here, in its own order, and lays
// them out itself.
#include "Gui/MFrame.h"
#include "src/Applications/Ostrane/Progress.h"
#include "src/Applications/Ostrane/QualityEditor/QualityEditorControls.h"
#include "src/Applications/Ostrane/QualityEditor/QualitySliderConverter.h"
#include "src/Applications/Ostrane/QualityEditor/Types.h"
#include "src/Applications/Ostrane/Utils/IntervalScaler.h"

#include <QString>

#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSlider;

namespace Tavrin {
class ProgressButton;
namespace Gui {
class ExtendedLabel;
}
}  // namespace Tavrin

namespace Tavrin::Converter {

using UnitScaler = Utils::IntervalScaler<unsigned long long, double, QString>;
// The units of sizes ("B" .. "TB") and bitrates ("b/s" .. "Gb/s"), translated, at value.
UnitScaler MakeFileSizeScaler(unsigned long long value = 0);
UnitScaler MakeBitrateScaler(unsigned long long value = 0);

class BitrateQualityEditorWidget : public GUI::MFrame {
    Q_OBJECT
public:
    enum DisabledReason { NoMediaStreams = 0, SizeNotChangeable = 1 };

    BitrateQualityEditorWidget(QWidget* parent, const QString& name);
    ~BitrateQualityEditorWidget() override;

    void SetQuality(Quality quality);
    void SetFileSizeBounds(unsigned long long minimum, unsigned long long maximum);
    void SetBitrateBounds(unsigned long long current, unsigned long long minimum, unsigned long long maximum,
                          unsigned long long defaultBitrate);
    void SetVBRQuality(int quality);
    void SetPreviewClipDuration(long long duration);
    void SetPreviewClipDurationBounds(long long minimum, long long maximum);
    void SetPreviewClipProgress(const Progress& progress);
    void SetApplyToAll(bool applyToAll);
    void SetApplyEnabled(bool enabled);
    void SetResetEnabled(bool enabled);
    void ResetToDefaults();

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
    // The controls both pop-ups have; each pop-up's own UI extends it.
    struct Controls {
        QPushButton* applyButton = nullptr;
        QPushButton* resetButton = nullptr;
        QSlider* qualitySlider = nullptr;
        QSlider* sliderVBR = nullptr;
        QDoubleSpinBox* previewTimeSpin = nullptr;
        QComboBox* bitrateTypeComboBox = nullptr;
        ProgressButton* previewButton = nullptr;
        QCheckBox* applyToAllCheckBox = nullptr;
        QLabel* sizeSuffix = nullptr;
        QLabel* warningLabel = nullptr;
        QLabel* fileSizeLabel = nullptr;
        QLabel* bitrateLabel = nullptr;
        QLabel* qualityLabel = nullptr;
        QLabel* currentQualityLabel = nullptr;
        QLabel* bitrateSuffix = nullptr;
        QLabel* timeSuffix = nullptr;
        Gui::ExtendedLabel* applyToAllLabel = nullptr;
        QPushButton* previewInfo = nullptr;
        WidgetEnabledSaver enabledSaver;
    };

    // Where the bitrate type combo box keeps each entry's type.
    static constexpr int BitrateTypeRole = Qt::UserRole + 1;

    // Called first by the pop-up's constructor: the controls the helpers below fill.
    void BindControls(Controls& controls) { m_controls = &controls; }

    void CreateApplyAndReset();
    void CreateVBRSlider(QWidget* owner);
    static QDoubleSpinBox* CreateSpin(QWidget* owner, const char* name, const char* editName, int decimals);
    void CreateBitrateTypeComboBox();
    void CreatePreviewAndApplyToAll();
    static QLabel* CreateLabel(QWidget* owner, const char* name, const QString& text = {});
    // The hidden, word-wrapped warning of a pop-up that cannot edit.
    void CreateWarningLabel();
    void CreateApplyToAllLabel();
    QPushButton* CreateHelpButton(const char* name);
    // The row of "Apply bitrate to all files", Reset and Apply.
    QFrame* CreateBottomRow();
    // What the shared controls report, and the help buttons' tool tips on click.
    void ConnectSharedControls(const std::vector<QPushButton*>& helpButtons);

    void RetranslateShared();
    virtual void Retranslate() = 0;
    virtual void RefreshLabels();
    virtual void ClearEditFocus() = 0;
    // Shows or hides the warning with the reason, and enables the whole pop-up or not.
    void ShowEnabled(bool enabled, DisabledReason reason);
    // While a preview clip is made, the button shows its progress and `locked` are disabled.
    void ShowPreviewClipRunning(bool running, const std::vector<QWidget*>& locked);

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

    Quality m_quality = Undefined;
    UnitScaler m_bitrateScaler;
    UnitScaler m_fileSizeScaler;
    unsigned long long m_minBitrate = 0;
    unsigned long long m_maxBitrate = 0;
    unsigned long long m_minFileSize = 0;
    unsigned long long m_maxFileSize = 0;
    QualitySliderConverter m_sliderConverter;
    bool m_updating = false;

private slots:
    void OnVBRSliderChanged(int value);
    void OnPreviewTimeChanged(double minutes);

private:
    Controls* m_controls = nullptr;
};

}  // namespace Tavrin::Converter
