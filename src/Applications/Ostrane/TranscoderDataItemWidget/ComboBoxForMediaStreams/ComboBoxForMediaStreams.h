#pragma once
// The audio-track chooser of a row: a combo button whose text summarises the checked
// tracks ("(2) English, German") and whose pop-up is a StreamsPanel it owns.
#include "Gui/ComboBoxButton.h"

#include <QList>
#include <QVariant>
#include <QVector>

#include <memory>

namespace Tavrin {

class StreamsPanel;

class ComboBoxForMediaStreams : public GUI::ComboBoxButton {
    Q_OBJECT
public:
    explicit ComboBoxForMediaStreams(QWidget* parent = nullptr);
    ~ComboBoxForMediaStreams() override;

    void setItems(const QStringList& names);
    void setCurrentIndexes(const QList<QVariant>& indexes);
    bool setLimitOfStreams(int limit);
    void setPresetName(const QString& name);
    void setOnlyAudioAvailable(bool onlyAudio);
    void SetAudioEnabled(bool enabled);
    void HideDropDown();
    void setCurrentIndex(int index);
    // What the button says of each track, by position (the panel keeps the source's
    // names): the chooser sits on the output side, so it shows what will be written.
    // Without them, or when their number differs, the panel's names are used.
    void setButtonNames(const QStringList& names);
    StreamsPanel* GetPanel() const;
    // While held the button keeps its text, and takes the final one when released: a
    // refresh sets the tracks, then their choice, and the texts in between would each lay
    // the window out again.
    void HoldText(bool hold);

signals:
    void currentIndexesChanged(QVector<int> indexes);
    void ApplyAudioToAll(QVector<int> indexes);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void RefreshText();

    std::unique_ptr<StreamsPanel> m_panel;
    bool m_audioEnabled = false;
    bool m_textHeld = false;
    QStringList m_buttonNames;
};

}  // namespace Tavrin
