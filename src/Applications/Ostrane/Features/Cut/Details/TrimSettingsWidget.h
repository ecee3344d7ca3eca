#pragma once
// The Trim tab's page in the editor panel: the segment collection panel, then free space.
// The panel outlives the page: the player's control panel builds its presenter from the
// panel of the most recently built page, reached through GetCutItemCollectionPanel.
#include <QWidget>

#include <memory>

namespace Tavrin::Converter::Details {
class CutItemCollectionPanel;
}

namespace Tavrin {

class TrimSettingsWidget : public QWidget {
    Q_OBJECT
public:
    explicit TrimSettingsWidget(QWidget* parent = nullptr);
    ~TrimSettingsWidget() override;

    // The panel of the most recently built page; empty before the first page.
    static std::shared_ptr<Converter::Details::CutItemCollectionPanel> GetCutItemCollectionPanel();

protected:
    void changeEvent(QEvent* event) override;

private:
    Converter::Details::CutItemCollectionPanel* m_panel;
};

}  // namespace Tavrin
