#pragma once
// The audio-track pop-up of a row: one check box per track, "No audio", a per-preset
// limit on the number of tracks and "Apply to all". Reports the choice when it hides.
#include <QList>
#include <QVariant>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace Tavrin {

namespace GUI {
class MFrame;
}
namespace Gui {
class ExtendedLabel;
}

class Ui_StreamsPanel {
public:
    void SetupUI(QWidget* panel);
    void Retranslate(QWidget* panel);

    GUI::MFrame* container = nullptr;
    GUI::MFrame* selectStreamsFrame = nullptr;
    QLabel* selectStreamsLabel = nullptr;
    GUI::MFrame* scrollAreaFrame = nullptr;
    QScrollArea* scrollArea = nullptr;
    GUI::MFrame* scrollAreaWidget = nullptr;
    QVBoxLayout* outerLayout = nullptr;
    QVBoxLayout* streamsLayout = nullptr;
    GUI::MFrame* applyToAllFrame = nullptr;
    QLabel* descriptionLabel = nullptr;
    QCheckBox* applyToAllCheck = nullptr;
};

class StreamsPanel : public QWidget {
    Q_OBJECT
public:
    struct StreamData {
        QString name;
        QCheckBox* checkBox = nullptr;
        Gui::ExtendedLabel* label = nullptr;
    };
    // Shows a blocking alert; tests replace it.
    using AlertRunner = std::function<void(const QString& text)>;

    explicit StreamsPanel(QWidget* parent = nullptr);
    ~StreamsPanel() override;

    void setItems(const QStringList& names);
    // Positions outside the track list are ignored.
    void setCurrentIndexes(const QList<QVariant>& indexes);
    // 0 or less means no limit. Returns whether the checked tracks are within it.
    bool setLimitOfStreams(int limit);
    void setCurrentIndex(int index);
    void setPresetName(const QString& name);
    void setOnlyAudioAvailable(bool onlyAudio);
    QList<StreamData> getSelectedItems() const;
    int countOfCheckedItems() const;
    QVector<int> GetCheckedIndexes() const;

    const Ui_StreamsPanel& GetUi() const;
    QCheckBox* GetNoAudioCheckBox() const;
    const QList<StreamData>& GetStreams() const;
    void SetAlertRunner(AlertRunner runner);

signals:
    void currentIndexesChanged(QVector<int> indexes);
    void ApplyAudioToAll(QVector<int> indexes);
    void hiding();

protected:
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void OnCheckBoxClicked(QCheckBox* sender);
    void RefreshLimitMessage();
    int EffectiveLimit() const;
    void CheckOnly(const QVector<int>& indexes);

    std::unique_ptr<Ui_StreamsPanel> m_ui;
    QList<StreamData> m_streams;
    QButtonGroup* m_group = nullptr;
    QCheckBox* m_noAudio = nullptr;
    int m_limit = 2147483647;
    QString m_presetName;
    bool m_changed = false;
    bool m_onlyAudio = false;
    // The last choice that was valid: what an invalid one falls back to.
    QVector<int> m_lastValid;
    AlertRunner m_alert;
};

}  // namespace Tavrin
