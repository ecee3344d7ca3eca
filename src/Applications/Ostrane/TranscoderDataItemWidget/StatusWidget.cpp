/*
 * Shows a status either as a plain message in a frame or as a clickable button, with one of the
 * two visible at a time once a mode is set. SetMode picks the part and renews the style tag;
 * SetText and GetText then work on the part that the current mode uses. Text is not carried from
 * one part to the other, so call SetMode before SetText.
 */
#include "src/Applications/Ostrane/TranscoderDataItemWidget/StatusWidget.h"

#include "Gui/IconButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVariant>

namespace Tavrin::Converter {

QString StatusStyleTag(int mode)
{
    // The order must follow StatusWidget::Mode, whose values are the indexes: 3 gives "warning",
    // while 5 or -1 falls back to "default".
    static const QString tags[] = {QStringLiteral("default"), QStringLiteral("processing"), QStringLiteral("success"),
                                   QStringLiteral("warning"), QStringLiteral("error")};
    return mode >= 0 && mode <= 4 ? tags[mode] : tags[0];
}

StatusWidget::StatusWidget(QWidget* parent) : GUI::MFrame(parent), m_ui(std::make_unique<UI>())
{
    m_ui->statusFrame = new GUI::MFrame(this, QStringLiteral("statusFrame"));
    m_ui->statusFrame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_ui->messageIcon = new QLabel(m_ui->statusFrame);
    m_ui->messageIcon->setObjectName(QStringLiteral("messageIcon"));
    m_ui->messageIcon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_ui->message = new QLabel(m_ui->statusFrame);
    m_ui->message->setObjectName(QStringLiteral("message"));
    // Plain text keeps markup characters in a message literal instead of letting QLabel render
    // them.
    m_ui->message->setTextFormat(Qt::PlainText);
    m_ui->message->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* frameBox = new QHBoxLayout(m_ui->statusFrame);
    frameBox->setContentsMargins(0, 0, 0, 0);
    frameBox->setSpacing(0);
    // The frame's minimum size follows the labels, so a longer message widens it rather than being
    // cut.
    frameBox->setSizeConstraint(QLayout::SetMinimumSize);
    frameBox->addWidget(m_ui->messageIcon);
    frameBox->addWidget(m_ui->message);

    m_ui->statusButton = new GUI::IconButton(this);
    m_ui->statusButton->setObjectName(QStringLiteral("statusButton"));
    m_ui->statusButton->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_ui->statusButton->setFocusPolicy(Qt::NoFocus);

    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(m_ui->statusFrame);
    box->addWidget(m_ui->statusButton);
    // Both parts stay hidden until SetMode changes the mode. The icon needs its own hide(), or it
    // would appear together with the frame in modes other than Success.
    m_ui->statusFrame->hide();
    m_ui->statusButton->hide();
    m_ui->messageIcon->hide();

    ApplyStyleTag();
    connect(m_ui->statusButton, &QAbstractButton::clicked, this, &StatusWidget::Clicked);
}

StatusWidget::~StatusWidget() = default;

StatusWidget::Mode StatusWidget::GetMode() const { return m_mode; }

void StatusWidget::SetMode(Mode mode)
{
    // An unchanged mode skips the costly polishing in ApplyStyleTag().
    if (mode == m_mode)
        return;
    const bool button = mode == Warning || mode == Error;
    // The tag first: showing a part polishes it, and it is to be polished with the new tag.
    m_mode = mode;
    ApplyStyleTag();
    m_ui->statusButton->setVisible(button);
    m_ui->statusFrame->setVisible(!button);
    m_ui->messageIcon->setVisible(mode == Success);
}

void StatusWidget::SetText(const QString& text)
{
    if (m_mode == Warning || m_mode == Error)
        m_ui->statusButton->SetButtonText(text);
    else
        m_ui->message->setText(text);
}

QString StatusWidget::GetText() const
{
    return (m_mode == Warning || m_mode == Error) ? m_ui->statusButton->text() : m_ui->message->text();
}

const StatusWidget::UI& StatusWidget::GetUI() const { return *m_ui; }

// The property concerns the button alone; the plain message keeps its own alignment.
Qt::Alignment StatusWidget::getTextAlignment() const { return m_ui->statusButton->GetAlignment(); }
void StatusWidget::setTextAlignment(Qt::Alignment alignment) { m_ui->statusButton->SetAlignment(alignment); }

void StatusWidget::ApplyStyleTag()
{
    // Qt does not evaluate style sheet rules again when a dynamic property changes, hence the
    // unpolish and polish below. The children are included because rules for them can depend on
    // this widget's tag.
    setProperty("statusMessageStyle", QVariant(StatusStyleTag(m_mode)));
    // Only the parts polished already are polished again: the others take the tag with
    // their first polish, and polishing them now as well would read the style sheet's
    // pictures twice.
    QList<QWidget*> parts = findChildren<QWidget*>();
    parts.prepend(this);
    bool polished = false;
    for (QWidget* part : parts) {
        if (!part->testAttribute(Qt::WA_WState_Polished))
            continue;
        part->style()->unpolish(part);
        part->style()->polish(part);
        polished = true;
    }
    if (polished)
        update();
}

}  // namespace Tavrin::Converter
