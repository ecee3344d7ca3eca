/*
 * Composes two kinds of button from a caption label and an icon label instead of the button's own
 * text and picture. setText and text therefore work on the caption label, and no picture is set
 * here because the theme supplies it.
 */
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/UpscaleButton.h"

#include "Gui/MFrame.h"
#include "GuiUtil/WidgetUtils.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/FrameHelpers.h"

#include <QHBoxLayout>
#include <QLabel>

namespace Tavrin::Converter::AIUpscaling::Details {

UpscaleButton::UpscaleButton(QWidget* parent) : GUI::StylizedButton(parent)
{
    m_caption = new QLabel(this);
    m_caption->setObjectName(Util::removeClassMemberPrefix("m_caption"));
    m_icon = new QLabel(this);
    m_icon->setObjectName(Util::removeClassMemberPrefix("m_icon"));
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName("m_mainLayout");
    layout->setContentsMargins(0, 0, 0, 0);
    auto* iconFrame = new GUI::MFrame(this, Util::removeClassMemberPrefix("m_iconFrame"));
    auto* iconLayout = new QVBoxLayout(iconFrame);
    iconLayout->setObjectName(Util::removeClassMemberPrefix("m_iconLayout"));
    iconLayout->setContentsMargins(0, 0, 0, 0);
    iconLayout->addWidget(m_icon);
    // The equal stretches on both sides centre the caption in the space left of the icon, which
    // stays at the right edge.
    layout->addStretch();
    layout->addWidget(m_caption);
    layout->addStretch();
    layout->addWidget(iconFrame);
    // QWidget::setStyle takes no ownership, so UseFusion makes the button the parent of its style
    // object.
    UseFusion(this);
}

void UpscaleButton::setText(const QString& text) { m_caption->setText(text); }
QString UpscaleButton::text() const { return m_caption->text(); }

DeleteButton::DeleteButton(QWidget* parent) : GUI::StylizedButton(parent)
{
    m_caption = new QLabel(this);
    m_caption->setObjectName(Util::removeClassMemberPrefix("m_caption"));
    m_icon = new QLabel(this);
    m_icon->setObjectName(Util::removeClassMemberPrefix("m_icon"));
    auto* layout = new QHBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_caption, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(m_icon, 0, Qt::AlignLeft | Qt::AlignVCenter);
    // Keeps the button from being made smaller than its caption and icon need.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    setLayout(layout);
    UseFusion(this);
}

void DeleteButton::setText(const QString& text)
{
    m_caption->setText(text);
    adjustSize();
}
QString DeleteButton::text() const { return m_caption->text(); }

}  // namespace Tavrin::Converter::AIUpscaling::Details
