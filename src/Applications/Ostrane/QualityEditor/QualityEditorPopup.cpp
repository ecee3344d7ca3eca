#include "src/Applications/Ostrane/QualityEditor/QualityEditorPopup.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace Tavrin::Converter {

QualityEditorPopup::QualityEditorPopup(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setObjectName("qualityEditorPopup");
    setWindowModality(Qt::ApplicationModal);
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
    QPoint at = anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos();
    if (const QScreen* screen = QGuiApplication::screenAt(at)) {
        const QRect area = screen->availableGeometry();
        at.setX(std::min(at.x(), area.right() - width()));
        if (at.y() + height() > area.bottom() && anchor)
            at.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - height());
    }
    move(at);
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

void QualityEditorPopup::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    emit Closed();
}

}  // namespace Tavrin::Converter
