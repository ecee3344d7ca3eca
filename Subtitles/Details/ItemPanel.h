#pragma once
// The subtitles pop-up of one item: "No subtitles" and one choice per subtitle track.
// Choosing a track stores it in the item's subtitles manager, takes it into the output
// settings and tells the model. GUI thread only; the item is looked up on every use, so
// the panel is safe after the item went.
#include <QWidget>

#include <cstdint>
#include <string>

class QButtonGroup;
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
    // Rebuilds the choices from the item.
    void Refresh();
    // Chooses index (0 none, 1 .. tracks); false when the item or the track is missing.
    bool Select(std::uint32_t index);

signals:
    void selectChanged(QString text);
    void hiding();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    TranscoderModel& m_model;
    std::uint32_t m_uid;
    QButtonGroup* m_group = nullptr;
    QVBoxLayout* m_choices = nullptr;
};

}  // namespace Tavrin::Converter::Subtitles::Details
