#pragma once
// The captions page: a text with its font, fill and outline colours and transparency,
// rendered to a picture and laid over every video stream as a watermark mixer kept under
// the captions tag. Its frame (fractions of the picture; a band near the bottom at first)
// is placed by the user on the player's picture; the page sends its state to the overlay.
#include "Core/Property.h"
#include "Engine/CaptionsGenerator.h"
#include "src/Applications/Ostrane/Effect/AbstractItemEditor.h"
#include "src/Applications/Ostrane/Effect/SelectionFrameSettings.h"

#include <QColor>
#include <QFont>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QToolButton;

namespace Tavrin {

class IEffectParameterChangeHandler;

class CaptionsSettingsWidget : public Converter::AbstractItemEditor, public Converter::ISelectionFrameEventListener {
    Q_OBJECT
public:
    explicit CaptionsSettingsWidget(QWidget* parent = nullptr);
    ~CaptionsSettingsWidget() override;

    // Where the caption pictures go (a private folder of the user); set by the application.
    void SetPictureFolder(const QString& folder) { m_folder = folder; }
    // Tells the user a caption could not be made; the item stays as it was.
    void SetAlert(std::function<void(const QString& title, const QString& text)> alert) { m_alert = std::move(alert); }

    void SetEffectParameterChangeHandler(IEffectParameterChangeHandler* handler) { m_handler = handler; }
    // Sends the page's state to the overlay again (while the page is active).
    void ResendEffectSettings();
    // The user moved or resized the caption's frame on the picture.
    void SettingsChanged(const Converter::SelectionFrameSettings& settings) override;
    QRectF GetFrame() const { return m_frame; }
    // The overlay's record of the page's state.
    Core::Property BuildEffectRecord() const;

    void SetEditorActive() override;
    void ResetEffects(const std::string& tag) override;
    void ApplyEffect() override;
    void ResetToDefaults() override;
    bool HasDefaultSettings() override;
    std::string GetEffectTag() const override;

    QPlainTextEdit* GetTextEdit() const { return m_text; }
    QSlider* GetTransparencySlider() const { return m_transparency; }
    QSpinBox* GetTransparencyCounter() const { return m_counter; }
    void SetFillColor(const QColor& color);
    void SetOutlineColor(const QColor& color);

    // Writes the caption into the working item; false (item unchanged) when it could not be made.
    bool ApplyEffectLocal();

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();
    // Picks the caption's font in a dialog whose sample shows each font as it is picked.
    void SelectFontClicked();
    void UpdateOnChangedControls();
    void UpdateEffectInController();
    void UpdateControls();
    void PickColor(bool fill);

    QPlainTextEdit* m_text;
    QToolButton* m_font;
    QPushButton* m_fillButton;
    QPushButton* m_outlineButton;
    QLabel* m_transparencyLabel;
    QSlider* m_transparency;
    QSpinBox* m_counter;
    QFont m_currentFont;
    QColor m_fill{255, 255, 255};
    QColor m_outline{0, 0, 0};
    Engine::CaptionsGenerator m_generator;
    QString m_folder;
    std::function<void(const QString&, const QString&)> m_alert;
    bool m_loading = false;
    QRectF m_frame;
    QRectF m_defaultFrame;
    IEffectParameterChangeHandler* m_handler = nullptr;
};

}  // namespace Tavrin
