/*
 * Builds a page with a row of two switch buttons above a stack of two sub-pages, and reports which
 * sub-page is current and whether its effect is applied. A button click goes through Show, which
 * sets both buttons and the stack together; the stack's change signal then reaches
 * UpdateActiveEffect, which announces the page only while an editor is active. ShowCaptions and
 * ShowWatermark take the same path with the stack's signals blocked, so the page changes silently.
 * Applied states from both sub-pages leave through one signal, told apart by effect id.
 */
#include "src/Applications/Ostrane/Effect/WatermarkWidget.h"

#include "Gui/MFrame.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/Effect/CaptionsSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/WatermarkSettingsWidget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace Tavrin {
namespace {

// Positions in the stack, not in the button row: the captions button stands first there, though
// its page has index 1.
constexpr int kImageIndex = 0;
constexpr int kCaptionsIndex = 1;

// The buttons are checkable but not auto-exclusive, so Show alone keeps one on and the other off.
// With equal height limits and an expanding width, the two share the row.
QToolButton* MakeSwitchButton(QWidget* parent, const char* name, bool on)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumHeight(32);
    b->setMaximumHeight(32);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCheckable(true);
    b->setChecked(on);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

}  // namespace

WatermarkWidget::WatermarkWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName("WatermarkWidget");
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName("verticalLayout");
    layout->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(this);
    m_title->setObjectName("titleLabel");
    layout->addWidget(m_title);
    auto* buttons = new GUI::MFrame(this, "buttonsWidget");
    buttons->setMaximumHeight(32);
    auto* row = new QHBoxLayout(buttons);
    row->setObjectName("horizontalLayout");
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_captionsButton = MakeSwitchButton(buttons, "captions", true);
    m_imageButton = MakeSwitchButton(buttons, "image", false);
    row->addWidget(m_captionsButton);
    row->addWidget(m_imageButton);
    layout->addWidget(buttons);
    auto* stackedFrame = new GUI::MFrame(this, "stackedFrame");
    auto* stackedLayout = new QHBoxLayout(stackedFrame);
    stackedLayout->setObjectName("horizontalLayout_2");
    stackedLayout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(stackedFrame);
    m_stack->setObjectName("stackedWidget");
    m_image = new WatermarkSettingsWidget(m_stack);
    m_captions = new CaptionsSettingsWidget(m_stack);
    m_stack->insertWidget(kImageIndex, m_image);
    m_stack->insertWidget(kCaptionsIndex, m_captions);
    stackedLayout->addWidget(m_stack);
    layout->addWidget(stackedFrame, 1);

    // Connected after the pages are inserted, because adding the first page already changes the
    // stack's current index.
    connect(m_stack, &QStackedWidget::currentChanged, this, &WatermarkWidget::UpdateActiveEffect);
    connect(m_imageButton, &QToolButton::clicked, this, [this] { Show(kImageIndex); });
    connect(m_captionsButton, &QToolButton::clicked, this, [this] { Show(kCaptionsIndex); });
    {
        // Inserting the image page first made it current. This moves the stack to captions, to
        // match the button created as on, without calling UpdateActiveEffect.
        const QSignalBlocker quiet(m_stack);
        m_stack->setCurrentIndex(kCaptionsIndex);
    }
    connect(m_captions, &Converter::AbstractItemEditor::ChangeAppliedState, this,
            [this](bool applied) { emit AppliedChanged(GUI_EFFECT_CAPTIONS, applied); });
    connect(m_image, &Converter::AbstractItemEditor::ChangeAppliedState, this,
            [this](bool applied) { emit AppliedChanged(GUI_EFFECT_WATERMARK, applied); });
    Retranslate();
}

WatermarkWidget::~WatermarkWidget() = default;

// Calling setChecked does not emit clicked, so this does not call itself again. Asking for the
// page already shown makes the stack emit nothing, so nothing is announced.
void WatermarkWidget::Show(int index)
{
    // A click on the button that is on leaves it on: one of the two always is.
    m_imageButton->setChecked(index == kImageIndex);
    m_captionsButton->setChecked(index == kCaptionsIndex);
    m_stack->setCurrentIndex(index);
}

// Behaves as a user's click, so unlike ShowCaptions and ShowWatermark it can announce the change.
void WatermarkWidget::SetWatermarkButtonActive(bool image) { (image ? m_imageButton : m_captionsButton)->click(); }

void WatermarkWidget::ShowCaptions()
{
    const QSignalBlocker quiet(m_stack);
    Show(kCaptionsIndex);
}

void WatermarkWidget::ShowWatermark()
{
    const QSignalBlocker quiet(m_stack);
    Show(kImageIndex);
}

void WatermarkWidget::UpdateActiveEffect()
{
    // While neither editor is active, switching pages is mere browsing and must not activate an
    // effect.
    if (!m_captions->IsEditorActive() && !m_image->IsEditorActive())
        return;
    if (m_stack->currentIndex() == kImageIndex)
        emit ImageWatermarkActivated();
    else
        emit CaptionsActivated();
}

void WatermarkWidget::UpdateAppliedState(const std::string& id, bool applied) { emit AppliedChanged(id, applied); }

void WatermarkWidget::Retranslate()
{
    m_title->setText(QCoreApplication::translate("WatermarkWidget", "Watermark"));
    m_captionsButton->setText(QCoreApplication::translate("WatermarkWidget", "Captions"));
    m_imageButton->setText(QCoreApplication::translate("WatermarkWidget", "Image"));
}

void WatermarkWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}

}  // namespace Tavrin
