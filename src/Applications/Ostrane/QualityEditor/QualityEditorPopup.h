#pragma once
// The modal pop-up that carries an open quality editor under the row button that asked for
// it. It reports Closed once when it goes away (a click outside, Escape, or the editor
// hiding itself after Apply).
#include <QFrame>
#include <QPointer>

namespace Tavrin::Converter {

class QualityEditorPopup : public QFrame {
    Q_OBJECT
public:
    explicit QualityEditorPopup(QWidget* parent);

    // Takes the editor (not its ownership) and shows the pop-up below the anchor.
    void ShowEditor(QWidget* editor, QWidget* anchor);
    // Lets the editor go back to its owner.
    void Clear();

signals:
    void Closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QWidget> m_editor;
};

}  // namespace Tavrin::Converter
