#pragma once
// A one-line bar that shows the chosen output preset: its picture, name, container,
// resolution and codecs, and a "Customize" button that asks for the preset's settings.
// Everything it shows comes from an entry of the presets list; it keeps the entry so a
// language change can show it again.
#include <QWidget>

#include <memory>

class QLabel;
class QListWidgetItem;
class QPushButton;

namespace Tavrin {

class Ui_BottomPresetWidget {
public:
    void setupUi(QWidget* widget);
    void retranslateUi(QWidget* widget);

    QLabel* presetIconLabel = nullptr;
    QLabel* presetNameLabel = nullptr;
    QLabel* formatLabel = nullptr;
    QLabel* resolutionLabel = nullptr;
    QLabel* videoCodecLabel = nullptr;
    QLabel* audioCodecLabel = nullptr;
    QPushButton* customizeButton = nullptr;
};

class BottomPresetWidget : public QWidget {
    Q_OBJECT
public:
    explicit BottomPresetWidget(QWidget* parent = nullptr);
    ~BottomPresetWidget() override;

    // Shows an entry that carries a preset id; any other entry changes nothing. The entry
    // is not owned and must outlive its being shown.
    void SetCurrentPresetWidget(QListWidgetItem* item);
    void RefillCurrentPresetItem();
    void SetPresetIcon(const QIcon& icon);
    void SetPresetName(const QString& name);
    void SetFormatName(const QString& name);
    void SetResolution(const QString& resolution);
    void SetVideoCodecName(const QString& name);
    void SetAudioCodecName(const QString& name);

    const Ui_BottomPresetWidget& GetUi() const { return *m_ui; }

signals:
    void SettingsButtonClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<Ui_BottomPresetWidget> m_ui;
    QListWidgetItem* m_current = nullptr;
};

}  // namespace Tavrin
