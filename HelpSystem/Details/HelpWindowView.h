#pragma once
// What the help window shows: a layer over its parent, dimmed but for the highlighted
// target, and the card with the open area's hints and the steps between areas. The colours
// are properties for the style sheet.
#include <QColor>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <utility>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace Tavrin::HelpSystem {
class HelpWindow;
}

namespace Tavrin::HelpSystem::Details {

class TargetHighlighter;

class HelpWindowView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor dimColor READ GetDimColor WRITE SetDimColor)
    Q_PROPERTY(QColor highlightColor READ GetHighlightColor WRITE SetHighlightColor)
public:
    HelpWindowView(QWidget* parent, HelpWindow& window, TargetHighlighter& highlighter);

    void SetOpen(bool open);
    // Rebuilds the card from the tree and places it beside the highlighted target.
    void Refresh();
    // The highlighted rectangle in this widget's coordinates, empty when none.
    QRect GetHighlightRect() const { return m_highlight; }
    QWidget* GetCard() const;
    // The number and target rectangle of each hint of the open area whose target is shown.
    std::vector<std::pair<int, QRect>> GetHintMarks() const;

    QColor GetDimColor() const { return m_dimColor; }
    void SetDimColor(const QColor& color);
    QColor GetHighlightColor() const { return m_highlightColor; }
    void SetHighlightColor(const QColor& color);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Place();
    void Retranslate();

    HelpWindow& m_window;
    TargetHighlighter& m_highlighter;
    QFrame* m_card = nullptr;
    QLabel* m_stepLabel = nullptr;
    QPushButton* m_closeButton = nullptr;
    QVBoxLayout* m_hintsLayout = nullptr;
    QPushButton* m_backButton = nullptr;
    QPushButton* m_nextButton = nullptr;
    QTimer* m_followTimer = nullptr;
    QRect m_highlight;
    std::vector<std::pair<int, QRect>> m_hintMarks;
    QColor m_dimColor{18, 19, 22, 200};
    QColor m_highlightColor{0x94, 0xA6, 0xFF};
};

}  // namespace Tavrin::HelpSystem::Details
