#pragma once
// The trim page's side page: the segment collection panel, then free space.
#include <QWidget>

namespace Tavrin::Converter::Details {
class CutItemCollectionPanel;
}

namespace Tavrin {

class TrimSettingsWidget : public QWidget {
    Q_OBJECT
public:
    explicit TrimSettingsWidget(QWidget* parent = nullptr);
    Converter::Details::CutItemCollectionPanel* GetCutItemCollectionPanel() const { return m_panel; }

private:
    Converter::Details::CutItemCollectionPanel* m_panel;
};

}  // namespace Tavrin
