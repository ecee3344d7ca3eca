#pragma once
// The image-watermark page: a picture file laid over every video stream as a watermark
// mixer under the watermark tag; at first in the lower right corner, a quarter of the
// picture wide, then where the user puts its frame on the player's picture.
#include "Core/Property.h"
#include "src/Applications/Ostrane/Effect/AbstractItemEditor.h"
#include "src/Applications/Ostrane/Effect/SelectionFrameSettings.h"

#include <QRectF>

#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

namespace Tavrin {

class IEffectParameterChangeHandler;

class ImageWatermarkWidget : public Converter::AbstractItemEditor, public Converter::ISelectionFrameEventListener {
    Q_OBJECT
public:
    explicit ImageWatermarkWidget(QWidget* parent = nullptr);
    ~ImageWatermarkWidget() override;

    void SetAlert(std::function<void(const QString& title, const QString& text)> alert) { m_alert = std::move(alert); }
    // As if chosen in the file dialog.
    void SetImagePath(const QString& path);
    QSlider* GetTransparencySlider() const { return m_transparency; }
    QCheckBox* GetKeepAspectCheckBox() const { return m_keepAspect; }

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
    void Retranslate();
    // False, with the item unchanged, when the picture cannot be read.
    bool WriteRecord();
    void UpdateEffectInController();

    QLabel* m_title;
    QPushButton* m_browse;
    QLabel* m_file;
    QLabel* m_transparencyLabel;
    QSlider* m_transparency;
    QCheckBox* m_keepAspect;
    QString m_path;
    std::function<void(const QString&, const QString&)> m_alert;
    bool m_loading = false;
    QRectF m_frame;
    IEffectParameterChangeHandler* m_handler = nullptr;
};

}  // namespace Tavrin
