#pragma once
// A wide strip describing one output preset as the presets panel's tile does: picture,
// group, name, format, frame size, codecs and the kind of acceleration, with buttons for
// all formats and for the preset settings. It reads a preset list item's roles.
#include <QIcon>
#include <QWidget>

#include <memory>

class QLabel;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;

namespace Tavrin {

class Ui_CurrentPresetWidget {
public:
    QPushButton* allFormatsButton = nullptr;
    QLabel* presetIcon = nullptr;
    QLabel* groupNameLabel = nullptr;
    QLabel* presetNameLabel = nullptr;
    QPushButton* customizeButton = nullptr;
    QStackedWidget* accelerationStackedWidget = nullptr;
    QWidget* defaultPage = nullptr;
    QWidget* nvidiaPage = nullptr;
    QWidget* intelPage = nullptr;
    QWidget* quickpassPage = nullptr;
    QWidget* amdPage = nullptr;
    QLabel* nvidiaIconLabel = nullptr;
    QLabel* nvidiaDescriptionLabel = nullptr;
    QPushButton* nvidiaTooltipButton = nullptr;
    QLabel* intelIconLabel = nullptr;
    QLabel* intelDescriptionLabel = nullptr;
    QPushButton* intelTooltipButton = nullptr;
    QLabel* quickpassIconLabel = nullptr;
    QLabel* quickpassDescriptionLabel = nullptr;
    QPushButton* quickpassTooltipButton = nullptr;
    QLabel* amdIconLabel = nullptr;
    QLabel* amdDescriptionLabel = nullptr;
    QPushButton* amdTooltipButton = nullptr;
    QLabel* formatLabel = nullptr;
    QLabel* formatNameLabel = nullptr;
    QLabel* resolutionLabel = nullptr;
    QLabel* resolutionValueLabel = nullptr;
    QLabel* videoLabel = nullptr;
    QLabel* videoCodecLabel = nullptr;
    QLabel* audioLabel = nullptr;
    QLabel* audioCodecLabel = nullptr;

    void setupUi(QWidget* widget);
    void retranslateUi(QWidget* widget);
};

class CurrentPresetWidget : public QWidget {
    Q_OBJECT
public:
    explicit CurrentPresetWidget(QWidget* parent = nullptr);
    ~CurrentPresetWidget() override;

    // An item without a preset id changes nothing.
    void SetCurrentPresetItem(QListWidgetItem* item);
    void RefillCurrentPresetItem();
    void SetPresetIcon(const QIcon& icon);
    void SetPresetName(const QString& text);
    void SetGroupName(const QString& text);
    void SetFormatName(const QString& text);
    void SetResolution(const QString& text);
    void SetVideoCodecName(const QString& text);
    void SetAudioCodecName(const QString& text);
    // The page of the item's acceleration badge; without a badge the page stays.
    void SetAccelerationDescription(QListWidgetItem* item);
    static QString GetPresetTypeName(int type);
    const Ui_CurrentPresetWidget& Ui() const { return *m_ui; }

signals:
    void SettingsButtonClicked();
    void AllFormatsButtonClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<Ui_CurrentPresetWidget> m_ui;
    // A copy: the panel's own item may be gone by the next language change.
    std::unique_ptr<QListWidgetItem> m_currentItem;
};

}  // namespace Tavrin
