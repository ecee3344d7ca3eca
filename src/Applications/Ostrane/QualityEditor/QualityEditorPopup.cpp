#include "src/Applications/Ostrane/QualityEditor/QualityEditorPopup.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace Tavrin::Converter {

QualityEditorPopup::QualityEditorPopup(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setObjectName("qualityEditorPopup");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void QualityEditorPopup::ShowEditor(QWidget* editor, QWidget* anchor)
{
    Clear();
    m_editor = editor;
    if (!editor)
        return;
    editor->setParent(this);
    layout()->addWidget(editor);
    editor->show();
    editor->installEventFilter(this);
    adjustSize();
    constexpr int kGap = 3;
    QPoint at = QCursor::pos();
    if (anchor) {
        // Right edge on the button's right edge, 3 pixels below it; above it where the
        // window ends before the editor would.
        QWidget* window = anchor->window();
        const QPoint bottomRight = anchor->mapTo(window, QPoint(anchor->width(), anchor->height()));
        const QPoint topLeft = anchor->mapTo(window, QPoint(0, 0));
        QPoint inWindow(bottomRight.x() - width(), bottomRight.y() + kGap);
        if (window->height() < bottomRight.y() + 1 + height())
            inWindow.setY(topLeft.y() - kGap - height());
        at = window->mapToGlobal(inWindow);
    }
    // The editor's own rectangle goes there, whatever frame the platform adds.
    setGeometry(QRect(at, size()));
    show();
}

void QualityEditorPopup::Clear()
{
    if (!m_editor)
        return;
    m_editor->removeEventFilter(this);
    layout()->removeWidget(m_editor);
    // The editor belongs to its factory's shared pointer, not to the pop-up.
    m_editor->setParent(nullptr);
    m_editor = nullptr;
}

bool QualityEditorPopup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor && event->type() == QEvent::Hide && isVisible())
        hide();
    return QFrame::eventFilter(watched, event);
}

void QualityEditorPopup::mousePressEvent(QMouseEvent* event)
{
    // A pop-up closes on a click outside it; while modal that click goes nowhere.
    if (m_modal && !rect().contains(event->pos())) {
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void QualityEditorPopup::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    emit Closed();
}

}  // namespace Tavrin::Converter
