#pragma once
// A label that keeps its full text and shows it shortened to its width. The text is
// always plain text: file names never become markup.
#include <QLabel>

namespace Tavrin::Gui {

class ExtendedLabel : public QLabel {
    Q_OBJECT
public:
    // Where the dots go: 0 nowhere (the text is clipped), 1 at the end, 2 in the middle,
    // 3 at the start.
    enum ElideMode { ElideNone = 0, ElideRight = 1, ElideMiddle = 2, ElideLeft = 3 };

    explicit ExtendedLabel(QWidget* parent = nullptr);

    void SetOriginalText(const QString& text);
    QString GetOriginalText() const;
    void SetElideMode(int mode);
    int GetElideMode() const;
    // The whole text also goes to the tool tip when it is shortened (on by default).
    void SetToolTipOnElide(bool on);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Refresh();

    QString m_original;
    int m_mode = ElideRight;
    bool m_toolTipOnElide = true;
};

}  // namespace Tavrin::Gui
