#pragma once
// The widget library's label: it shows its original text, shortened with dots to its width
// while eliding is on, and reports a click. With clipText off a text that does not fit is
// wrapped or widens the label instead of being cut.
#include <QLabel>

namespace Tavrin::GUI {

class MLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString originalText READ GetOriginalText WRITE SetOriginalText)
    Q_PROPERTY(bool eliding READ IsEliding WRITE SetEliding)
    Q_PROPERTY(bool clipText READ IsClipText WRITE SetClipText)
public:
    explicit MLabel(QWidget* parent = nullptr);

    QString GetOriginalText() const { return m_original; }
    void SetOriginalText(const QString& text);
    bool IsEliding() const { return m_eliding; }
    void SetEliding(bool on);
    bool IsClipText() const { return m_clipText; }
    void SetClipText(bool on);

    QSize minimumSizeHint() const override;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Refresh();

    QString m_original;
    bool m_eliding = true;
    bool m_clipText = true;
};

}  // namespace Tavrin::GUI
