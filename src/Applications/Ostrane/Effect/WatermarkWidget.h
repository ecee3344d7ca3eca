#pragma once
// The Watermark tab's page: a switch between the captions and the image-watermark pages.
#include <QWidget>

class QPushButton;
class QStackedWidget;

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
    // Shows the sub-page without announcing it.
    void ShowCaptions();
    void ShowWatermark();
    QPushButton* GetCaptionsButton() const { return m_captionsButton; }
    QPushButton* GetImageButton() const { return m_imageButton; }

signals:
    void CaptionsActivated();
    void WatermarkActivated();

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    QPushButton* m_captionsButton;
    QPushButton* m_imageButton;
    QStackedWidget* m_stack;
    CaptionsSettingsWidget* m_captions;
    WatermarkSettingsWidget* m_image;
};

}  // namespace Tavrin
