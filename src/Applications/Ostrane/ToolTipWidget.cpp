/*
 * Shows a frameless tooltip window that stays open while the cursor is over it and hides when it
 * loses focus with the cursor outside. A timer polls the cursor and records the answer in
 * m_mayHide, which focusOutEvent reads. Ticking the check box stores a flag under the settings
 * key, and Show reads that flag before appearing.
 */
#include "src/Applications/Ostrane/ToolTipWidget.h"

#include "App/Application.h"
#include "App/Settings/ISettingsManager.h"
#include "Gui/WidgetResources.h"

#include <QCheckBox>
#include <QCursor>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace Tavrin {

ToolTipWidget::ToolTipWidget(QWidget* parent, bool withCheckBox, std::shared_ptr<App::ISettingsManager> settings)
    : QWidget(parent), m_withCheckBox(withCheckBox), m_settings(std::move(settings))
{
    GUI::InitWidgetResources();
    setObjectName(QStringLiteral("toolTipWidget"));
    m_mainFrame = new QWidget(this);
    // A plain QWidget needs this attribute to paint a style sheet background.
    m_mainFrame->setAttribute(Qt::WA_StyledBackground);
    m_header = new QLabel(m_mainFrame);
    m_header->setObjectName(QStringLiteral("headerTextLabel"));
    m_body = new QLabel(m_mainFrame);
    m_body->setObjectName(QStringLiteral("bodyTextLabel"));
    m_body->setOpenExternalLinks(true);
    m_closeButton = new QPushButton(m_mainFrame);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setCursor(Qt::PointingHandCursor);
    // Without focus of its own, a click on the button does not take focus from the tooltip and
    // trigger focusOutEvent. The check box is set up likewise.
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_checkBox = new QCheckBox(m_mainFrame);
    m_checkBox->setObjectName(QStringLiteral("dontShowTooltipCheckBox"));
    m_checkBox->setFocusPolicy(Qt::NoFocus);

    auto* column = new QVBoxLayout(m_mainFrame);
    auto* headerRow = new QHBoxLayout;
    headerRow->addWidget(m_header, 33);
    headerRow->addWidget(m_closeButton, 34, Qt::AlignRight | Qt::AlignTop);
    column->addLayout(headerRow);
    column->addWidget(m_body);
    column->addWidget(m_checkBox);
    auto* outer = new QVBoxLayout(this);
    // With no margins the frame fills the window, so CheckCursor can combine the frame's corner
    // with the window's size.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_mainFrame);

    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFocusPolicy(Qt::ClickFocus);
    m_checkBox->setVisible(m_withCheckBox);

    m_timer = new QTimer(this);
    m_timer->setInterval(100);
    m_timer->setSingleShot(false);
    connect(m_checkBox, &QCheckBox::toggled, this, &ToolTipWidget::OnCheckBoxToggled);
    connect(m_closeButton, &QPushButton::clicked, this, &ToolTipWidget::OnClose);
    connect(m_timer, &QTimer::timeout, this, &ToolTipWidget::CheckCursor);
}

ToolTipWidget::~ToolTipWidget() = default;

void ToolTipWidget::SetHeaderText(const QString& text) { m_header->setText(text); }
void ToolTipWidget::SetBodyText(const QString& text) { m_body->setText(text); }
void ToolTipWidget::SetCheckBoxText(const QString& text) { m_checkBox->setText(text); }
void ToolTipWidget::SetMainWidgetName(const QString& name) { m_mainFrame->setObjectName(name); }
void ToolTipWidget::SetParentWidgetState(Qt::WindowStates state) { m_parentState = state; }

void ToolTipWidget::Show()
{
    if (m_showOnce && m_shown)
        return;
    const auto settings = Settings();
    // A missing key reads as false, so the tooltip appears until the box has been ticked.
    if (settings && !m_settingsKey.empty() && settings->GetBool(m_settingsKey, false))
        return;
    show();
    // The frame is sized first, then the window around it.
    m_mainFrame->adjustSize();
    adjustSize();
    setFocus(Qt::OtherFocusReason);
    // Until the first timer tick, 100 ms later, losing focus does not hide the tooltip.
    m_mayHide = false;
    m_shown = true;
    m_timer->start();
}

void ToolTipWidget::focusOutEvent(QFocusEvent* event)
{
    if (m_mayHide) {
        activateWindow();
        hide();
    } else {
        // The cursor is still inside, so the tooltip comes back to the front and takes the focus
        // again.
        raise();
        setFocus(Qt::OtherFocusReason);
    }
    QWidget::focusOutEvent(event);
}

void ToolTipWidget::timerEvent(QTimerEvent* event)
{
    CheckCursor();
    QWidget::timerEvent(event);
}

void ToolTipWidget::CheckCursor()
{
    const QPoint mouse = QCursor::pos();
    const QPoint corner = m_mainFrame->mapToGlobal(QPoint(0, 0));
    // The edges count as inside: with the corner at x 100 and a width of 200, x 300 is inside and
    // 301 outside.
    m_mayHide = mouse.x() < corner.x() || mouse.x() > corner.x() + width() || mouse.y() < corner.y() ||
                mouse.y() > corner.y() + height();
}

void ToolTipWidget::OnCheckBoxToggled(bool checked)
{
    if (!m_withCheckBox || m_settingsKey.empty())
        return;
    if (const auto settings = Settings())
        settings->SetBool(m_settingsKey, checked);
}

void ToolTipWidget::OnClose()
{
    // The cursor is over the button, so the last poll left this false. Setting it first keeps the
    // focus loss caused by hiding from taking the focus back.
    m_mayHide = true;
    hide();
}

std::shared_ptr<App::ISettingsManager> ToolTipWidget::Settings() const
{
    // Settings passed to the constructor win over the application's. Callers check the result for
    // null.
    return m_settings ? m_settings : App::Application::GetSettingsManager();
}

}  // namespace Tavrin
