#pragma once
// The pop-up that carries an open quality editor under the row button that asked for it,
// right-aligned with the button. It reports Closed once when it goes away (a click outside,
// Escape, or the editor hiding itself after Apply). While it is modal (a preview clip is being
// made) a click outside leaves it open.
#include <QFrame>
#include <QPointer>

namespace Tavrin::Converter {

class QualityEditorPopup : public QFrame {
    Q_OBJECT
public:
    explicit QualityEditorPopup(QWidget* parent);

    // Takes the editor (not its ownership) and shows the pop-up below the anchor, or above it
    // where the window has no room below.
    void ShowEditor(QWidget* editor, QWidget* anchor);
    void SetModal(bool modal) { m_modal = modal; }
    bool IsModal() const { return m_modal; }
    // Lets the editor go back to its owner.
    void Clear();

signals:
    void Closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QWidget> m_editor;
    bool m_modal = false;
};

}  // namespace Tavrin::Converter
