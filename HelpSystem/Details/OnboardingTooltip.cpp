/*
 * Builds the tooltip as a hidden child frame of the window and passes size, position and
 * visibility requests to it. The window may destroy the frame first, so these methods check the
 * guarded pointer and then do nothing or return an empty or false result. Placement and arrow
 * offset are stored for the presenter and do not affect the frame.
 */
#include "HelpSystem/Details/OnboardingTooltip.h"

#include "Gui/WidgetResources.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Tavrin::HelpSystem::Details {

namespace {
const int kBodyWidth = 260;
}

OnboardingTooltip::OnboardingTooltip(QWidget* window, const QString& header, const QString& body, int placement,
                                     int arrowOffset)
    : m_placement(placement), m_arrowOffset(arrowOffset)
{
    GUI::InitWidgetResources();
    m_frame = new QFrame(window);
    m_frame->setObjectName(QStringLiteral("onboardingTooltip"));
    m_frame->setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(m_frame);
    column->setContentsMargins(16, 12, 12, 16);
    column->setSpacing(8);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    auto* headerLabel = new QLabel(header, m_frame);
    headerLabel->setObjectName(QStringLiteral("onboardingTooltipHeader"));
    headerLabel->setTextFormat(Qt::PlainText);
    auto* close = new QPushButton(m_frame);
    close->setObjectName(QStringLiteral("onboardingTooltipCloseButton"));
    close->setFocusPolicy(Qt::NoFocus);
    close->setCursor(Qt::PointingHandCursor);
    top->addWidget(headerLabel, 1);
    top->addWidget(close, 0, Qt::AlignRight | Qt::AlignTop);
    auto* bodyLabel = new QLabel(body, m_frame);
    bodyLabel->setObjectName(QStringLiteral("onboardingTooltipBody"));
    bodyLabel->setTextFormat(Qt::PlainText);
    bodyLabel->setWordWrap(true);
    // With the width fixed, a longer wrapped text makes the tooltip taller, not wider.
    bodyLabel->setFixedWidth(kBodyWidth);
    column->addLayout(top);
    column->addWidget(bodyLabel);
    m_frame->hide();
    // With the frame as context, the connection ends when the frame is destroyed. A close handler
    // replaces the default hiding, so it has to hide the tooltip itself.
    QObject::connect(close, &QPushButton::clicked, m_frame, [this] {
        if (m_closeHandler)
            m_closeHandler();
        else
            Hide();
    });
}

// The pointer is null if the window has already deleted the frame, and deleting null does nothing.
OnboardingTooltip::~OnboardingTooltip() { delete m_frame.data(); }

void OnboardingTooltip::Show()
{
    if (!m_frame)
        return;
    m_frame->adjustSize();
    m_frame->show();
    // Puts the frame above its sibling widgets in the window, which could otherwise cover it.
    m_frame->raise();
}

void OnboardingTooltip::Hide()
{
    if (m_frame)
        m_frame->hide();
}

// False also while the window itself is hidden, even if Show was called.
bool OnboardingTooltip::IsShown() const { return m_frame && m_frame->isVisible(); }

QSize OnboardingTooltip::GetSize() const
{
    if (!m_frame)
        return {};
    // Fits the frame to its content first, so the size can be used for placing before the first
    // Show.
    m_frame->adjustSize();
    return m_frame->size();
}

void OnboardingTooltip::Move(const QPoint& topLeft)
{
    if (m_frame)
        m_frame->move(topLeft);
}

int OnboardingTooltip::GetPlacement() const { return m_placement; }
int OnboardingTooltip::GetArrowOffset() const { return m_arrowOffset; }
void OnboardingTooltip::SetCloseHandler(std::function<void()> handler) { m_closeHandler = std::move(handler); }

QWidget* OnboardingTooltip::GetWidget() const { return m_frame.data(); }

}  // namespace Tavrin::HelpSystem::Details
