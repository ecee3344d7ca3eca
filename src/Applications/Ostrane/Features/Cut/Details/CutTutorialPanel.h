#pragma once
// Four hints on how to cut: playback marker, zoom, scissors, trash can.
#include <QFrame>

class QLabel;

namespace Tavrin::Converter::Details {

class CutTutorialPanel : public QFrame {
    Q_OBJECT
public:
    explicit CutTutorialPanel(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();
    QLabel* m_marker;
    QLabel* m_scissors;
    QLabel* m_trash;
    QLabel* m_zoom;
};

}  // namespace Tavrin::Converter::Details
