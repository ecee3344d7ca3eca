#pragma once
// The subtitles pop-up of one item: "No subtitles" and one choice per subtitle track.
// Choosing a track stores it in the item's subtitles manager, takes it into the output
// settings and tells the model. The chosen track of a text codec can be saved as a
// subtitle file (asked of the transcoder's subtitle proxy), and "Apply to all", when
// ticked, asks on hiding that every item take the choice. GUI thread only; the item is
// looked up on every use, so the panel is safe after the item went.
#include <QStringList>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <string>

class QButtonGroup;
class QCheckBox;
class QPushButton;
class QVBoxLayout;

namespace Tavrin {
class TranscoderModel;
}

namespace Tavrin::Converter::Subtitles::Details {

class ItemPanel : public QWidget {
    Q_OBJECT
public:
    ItemPanel(TranscoderModel& model, std::uint32_t uid, QWidget* parent = nullptr);
    ~ItemPanel() override;

    // The current choice as shown on the row's button (UTF-8).
    virtual std::string GetText() const;
    std::uint32_t GetUid() const;
    // Shows the item's tracks and its choice; the choices are made anew only when the
    // tracks changed.
    void Refresh();
    // Chooses index (0 none, 1 .. tracks); false when the item or the track is missing.
    bool Select(std::uint32_t index);
    // Saves the chosen track as a subtitle file beside the item's output; false when no
    // track of a text codec is chosen.
    bool SaveChosenTrack();

signals:
    void selectChanged(QString text);
    // The track at this position (from 0) of the item's subtitle tracks is being saved.
    void extractRequested(std::size_t position);
    // "Apply to all" was ticked when the panel hid.
    void applyToAll();
    void hiding();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    TranscoderModel& m_model;
    std::uint32_t m_uid;
    void UpdateSaveButton();

    QButtonGroup* m_group = nullptr;
    QVBoxLayout* m_choices = nullptr;
    QStringList m_names;
    bool m_built = false;
    QCheckBox* m_applyToAll = nullptr;
    QPushButton* m_save = nullptr;
};

}  // namespace Tavrin::Converter::Subtitles::Details
