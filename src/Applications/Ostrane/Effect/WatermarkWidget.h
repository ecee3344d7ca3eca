#pragma once
// The Watermark tab's page: its title, a switch of two buttons and a stack holding the image
// watermark page and the captions page. Exactly one button is on, the one of the page shown.
#include <QWidget>

#include <string>

class QLabel;
class QStackedWidget;
class QToolButton;

namespace Tavrin {

class CaptionsSettingsWidget;
class WatermarkSettingsWidget;

class WatermarkWidget : public QWidget {
    Q_OBJECT
public:
    explicit WatermarkWidget(QWidget* parent = nullptr);
    ~WatermarkWidget() override;

    CaptionsSettingsWidget* GetCaptionsWidget() const { return m_captions; }
    WatermarkSettingsWidget* GetWatermarkWidget() const { return m_image; }
    // Clicks the image button when `image`, the captions button otherwise.
    void SetWatermarkButtonActive(bool image);
    // Shows the sub-page with its button on, without announcing it (the tool bar's own
    // activation follows).
    void ShowCaptions();
    void ShowWatermark();
    void UpdateAppliedState(const std::string& id, bool applied);
    QToolButton* GetCaptionsButton() const { return m_captionsButton; }
    QToolButton* GetImageButton() const { return m_imageButton; }

signals:
    void ImageWatermarkActivated();
    void CaptionsActivated();
    void AppliedChanged(const std::string& id, bool applied);

public slots:
    // Tells which sub-page became current, while one of them is in use.
    void UpdateActiveEffect();

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();
    void Show(int index);

    QLabel* m_title;
    QToolButton* m_captionsButton;
    QToolButton* m_imageButton;
    QStackedWidget* m_stack;
    CaptionsSettingsWidget* m_captions;
    WatermarkSettingsWidget* m_image;
};

}  // namespace Tavrin
