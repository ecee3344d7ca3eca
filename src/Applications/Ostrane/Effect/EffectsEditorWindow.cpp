/*
 * Builds an application-modal window with a tool bar on top and, below it, a black preview beside
 * the editor panel. The last image is kept at full size, and both a new image and a resize redraw
 * the preview from it through ShowScaled.
 */
#include "src/Applications/Ostrane/Effect/EffectsEditorWindow.h"

#include "src/Applications/Ostrane/Effect/EffectsToolBar.h"
#include "src/Applications/Ostrane/Effect/EffectsWidget.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace Tavrin {

EffectsEditorWindow::EffectsEditorWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("EffectsEditorWindow");
    setWindowTitle(tr("Edit"));
    setMinimumSize(1100, 680);
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    m_toolBar = new EffectsToolBar(this);
    layout->addWidget(m_toolBar);
    auto* row = new QHBoxLayout;
    m_preview = new QLabel(this);
    m_preview->setObjectName("effectsPreview");
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setMinimumSize(320, 180);
    // Keeps the pixmap's size out of the layout, so a large picture can't push the window wider;
    // the minimum size still holds.
    m_preview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_preview->setStyleSheet("background: black;");
    row->addWidget(m_preview, 1);
    m_panel = new EffectsWidget(this);
    row->addWidget(m_panel);
    layout->addLayout(row, 1);
}

EffectsEditorWindow::~EffectsEditorWindow() = default;

void EffectsEditorWindow::SetPreviewImage(const QImage& image)
{
    m_image = image;
    ShowScaled();
}

void EffectsEditorWindow::ShowScaled()
{
    if (m_image.isNull()) {
        m_preview->clear();
        return;
    }
    // A 1920x1080 image in an 800x600 label becomes 800x450, centred on black.
    m_preview->setPixmap(QPixmap::fromImage(m_image.scaled(m_preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void EffectsEditorWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ShowScaled();
}

void EffectsEditorWindow::closeEvent(QCloseEvent* event)
{
    // Emitted before the close is accepted, so directly connected slots run while the window is
    // still open.
    emit CloseRequested();
    event->accept();
}

}  // namespace Tavrin
