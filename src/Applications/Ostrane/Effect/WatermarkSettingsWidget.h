#pragma once
// The image-watermark page: a picture file laid over every video stream as a watermark
// mixer under the watermark tag; at first in the lower right corner, a quarter of the
// picture wide, then where the user puts its frame on the player's picture.
#include "Core/Property.h"
#include "src/Applications/Ostrane/Effect/AbstractItemEditor.h"
#include "src/Applications/Ostrane/Effect/SelectionFrameSettings.h"
#include "src/Applications/Ostrane/Effect/Ui_WatermarkSettingsWidget.h"

#include <QRectF>

#include <QString>

#include <functional>
#include <memory>

namespace Tavrin {
namespace App {
class ISettingsManager;
}

class IEffectParameterChangeHandler;

class WatermarkSettingsWidget : public Converter::AbstractItemEditor, public Converter::ISelectionFrameEventListener {
    Q_OBJECT
public:
    explicit WatermarkSettingsWidget(QWidget* parent = nullptr);
    ~WatermarkSettingsWidget() override;

    void SetAlert(std::function<void(const QString& title, const QString& text)> alert) { m_alert = std::move(alert); }
    // Asks for a picture starting in the folder given; empty when cancelled. Default: the
    // file dialog.
    void SetFileChooser(std::function<QString(const QString& folder)> chooser) { m_chooseFile = std::move(chooser); }
    // Where the last folder is remembered. Default: the application settings.
    void SetSettings(std::shared_ptr<App::ISettingsManager> settings) { m_settings = std::move(settings); }
    // As if chosen in the file dialog.
    void SetImagePath(const QString& path);
    void BrowseClicked();
    const Ui_WatermarkSettingsWidget& GetUi() const { return *m_ui; }
    QSlider* GetTransparencySlider() const { return m_ui->transparencySlider; }
    QSpinBox* GetTransparencyCounter() const { return m_ui->transparencyCounter; }
    QCheckBox* GetKeepAspectCheckBox() const { return m_ui->keepAspectRatioCheckbox; }
    QLineEdit* GetFilePathEdit() const { return m_ui->filePathEdit; }
    QToolButton* GetBrowseButton() const { return m_ui->browse; }

    void SetEffectParameterChangeHandler(IEffectParameterChangeHandler* handler) { m_handler = handler; }
    void ResendEffectSettings();
    void SettingsChanged(const Converter::SelectionFrameSettings& settings) override;
    // Fractions of the picture; empty until the picture is placed.
    QRectF GetFrame() const { return m_frame; }
    Core::Property BuildEffectRecord() const;

    void SetEditorActive() override;
    void ResetEffects(const std::string& tag) override;
    void ResetToDefaults() override;
    bool HasDefaultSettings() override { return m_path.isEmpty(); }
    std::string GetEffectTag() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    // False, with the item unchanged, when the picture cannot be read.
    bool WriteRecord();
    void UpdateEffectInController();
    // The path field: the path with native separators, elided, whole in the tool tip.
    void ShowPath();
    // The transparency and aspect controls work only on a loaded picture.
    void UpdateUiState();
    std::shared_ptr<App::ISettingsManager> SettingsStore() const;
    void OnParameterChanged();

    std::unique_ptr<Ui_WatermarkSettingsWidget> m_ui;
    QString m_path;
    std::function<void(const QString&, const QString&)> m_alert;
    std::function<QString(const QString&)> m_chooseFile;
    std::shared_ptr<App::ISettingsManager> m_settings;
    bool m_loading = false;
    QRectF m_frame;
    IEffectParameterChangeHandler* m_handler = nullptr;
};

}  // namespace Tavrin
