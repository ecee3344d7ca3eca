/*
 * Builds the form in code and keeps the Send button in step with its content. An edit first runs
 * UpdateSendButton and then emits its signal, so a listener finds the button already settled. The
 * setters for title, product name, links and accent store their value and call Retranslate, which
 * writes the texts again from what is stored. Nothing is sent from here: a click only emits
 * SendRequested.
 */
#include "src/Applications/Ostrane/Feedback/FeedbackDialog.h"

#include "Gui/StyleHelpers.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyleFactory>
#include <QToolButton>
#include <QVBoxLayout>

namespace Tavrin::Converter::Feedback {

namespace {

QString T(const char* text) { return QCoreApplication::translate("FeedbackDialog", text); }

QLabel* Label(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

}  // namespace

FeedbackDialog::FeedbackDialog(QWidget* parent) : QDialog(parent)
{
    setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    GUI::RoundWidgetCorners(this);
    auto* content = new QVBoxLayout(this);
    content->setObjectName(QStringLiteral("contentFrame"));

    auto* textFrame = new QFrame(this);
    textFrame->setObjectName(QStringLiteral("textFrame"));
    auto* textLayout = new QVBoxLayout(textFrame);
    m_hello = Label("helloLabel", textFrame);
    // Retranslate puts a line break and a styled span into the greeting, so it must be read as
    // rich text.
    m_hello->setTextFormat(Qt::RichText);
    m_message = Label("messageLabel", textFrame);
    m_message->setWordWrap(true);
    textLayout->addWidget(m_hello);
    textLayout->addWidget(m_message);
    content->addWidget(textFrame);

    m_emailLabel = Label("emailLabel", this);
    m_email = new QLineEdit(this);
    m_email->setObjectName(QStringLiteral("emailField"));
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_email->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral(R"(^[A-Za-z0-9._%+\-]+@[A-Za-z0-9.\-]+\.[A-Za-z]{2,}$)")), m_email));
    m_descriptionLabel = Label("emailLabel", this);
    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QStringLiteral("descriptionField"));
    content->addWidget(m_emailLabel);
    content->addWidget(m_email);
    content->addWidget(m_descriptionLabel);
    content->addWidget(m_description);

    m_bottomText = Label("bottomText", this);
    m_bottomText->setOpenExternalLinks(true);
    content->addWidget(m_bottomText);

    auto* bottom = new QFrame(this);
    bottom->setObjectName(QStringLiteral("bottomContextFrame"));
    auto* bottomLayout = new QHBoxLayout(bottom);
    m_privacyCheck = new QCheckBox(bottom);
    m_privacyCheck->setObjectName(QStringLiteral("privacyPolicyCheckBox"));
    m_privacyLabel = Label("privacyPolicyLabel", bottom);
    m_privacyLabel->setOpenExternalLinks(true);
    bottomLayout->addWidget(m_privacyCheck);
    bottomLayout->addWidget(m_privacyLabel);
    bottomLayout->addStretch();
    auto* sendFrame = new QFrame(bottom);
    sendFrame->setObjectName(QStringLiteral("sendButtonFrame"));
    auto* sendLayout = new QHBoxLayout(sendFrame);
    sendLayout->addStretch();
    m_send = new QToolButton(sendFrame);
    m_send->setObjectName(QStringLiteral("sendButton"));
    m_send->setEnabled(false);
    sendLayout->addWidget(m_send);
    bottomLayout->addWidget(sendFrame);
    content->addWidget(bottom);

    connect(m_privacyCheck, &QCheckBox::toggled, this, &FeedbackDialog::UpdateSendButton);
    // textEdited comes for the user's edits and not for setText. SetEmail therefore emits no
    // EmailChanged and has to update the button itself.
    connect(m_email, &QLineEdit::textEdited, this, [this] {
        UpdateSendButton();
        emit EmailChanged();
    });
    // textChanged also comes for setPlainText and clear, so SetFeedback and ClearFeedback do reach
    // the listeners of FeedbackChanged.
    connect(m_description, &QPlainTextEdit::textChanged, this, [this] {
        UpdateSendButton();
        emit FeedbackChanged();
    });
    connect(m_send, &QToolButton::clicked, this, &FeedbackDialog::SendRequested);
    // Comes last because it writes into the labels and the button created above.
    Retranslate();
}

QString FeedbackDialog::GetEmail() const { return m_email->text(); }

void FeedbackDialog::SetEmail(const QString& email)
{
    m_email->setText(email);
    UpdateSendButton();
}

QString FeedbackDialog::GetFeedback() const { return m_description->toPlainText(); }

void FeedbackDialog::SetFeedback(const QString& feedback)
{
    // setPlainText resets the cursor and the undo history and emits textChanged even for equal
    // text. The comparison spares the user that when the text comes back unchanged.
    if (feedback != m_description->toPlainText())
        m_description->setPlainText(feedback);
}

void FeedbackDialog::ClearFeedback() { m_description->clear(); }

void FeedbackDialog::SetMaxFeedbackLength(int bytes)
{
    // The limit is 0 until this is called, and with 0 no message passes the check.
    m_maxFeedbackLength = bytes;
    UpdateSendButton();
}

void FeedbackDialog::SetTitle(const QString& title)
{
    m_title = title;
    Retranslate();
}

void FeedbackDialog::SetProductName(const QString& name)
{
    m_productName = name;
    Retranslate();
}

void FeedbackDialog::SetPrivacyPolicyURL(const QString& url)
{
    m_privacyPolicyUrl = url;
    Retranslate();
}

void FeedbackDialog::SetTechnicalSupportURL(const QString& url)
{
    m_supportUrl = url;
    Retranslate();
}

void FeedbackDialog::ShowPrivacyPolicy(bool show)
{
    // The consent stops or starts to count for the button at once, while the row itself appears or
    // goes only in showEvent.
    m_showPrivacy = show;
    UpdateSendButton();
}

bool FeedbackDialog::CheckValidEmailField() const
{
    // validate takes the text and the position by reference and may change them, so it gets local
    // copies. Only a complete address passes; an empty field is Intermediate and fails.
    QString text = m_email->text();
    int position = 0;
    return m_email->validator()->validate(text, position) == QValidator::Acceptable;
}

bool FeedbackDialog::CheckValidDescriptionField() const
{
    // The limit counts UTF-8 bytes, not characters. With a limit of 4, two letters of 2 bytes each
    // pass, and one more plain letter makes 5 and fails.
    const QByteArray bytes = m_description->toPlainText().toUtf8();
    return !bytes.isEmpty() && bytes.size() <= m_maxFeedbackLength;
}

// The colour is written into the greeting's rich text, so a new value shows only once the texts
// are built again. The font size and the link style work the same way.
void FeedbackDialog::SetAccentColor(const QColor& color)
{
    m_accentColor = color;
    Retranslate();
}

void FeedbackDialog::SetAccentFontSize(int size)
{
    m_accentFontSize = size;
    Retranslate();
}

void FeedbackDialog::SetLinkStyle(const QString& style)
{
    m_linkStyle = style;
    Retranslate();
}

void FeedbackDialog::UpdateSendButton()
{
    m_send->setEnabled(CheckValidEmailField() && CheckValidDescriptionField() &&
                       (!m_showPrivacy || m_privacyCheck->isChecked()));
}

void FeedbackDialog::Retranslate()
{
    setWindowTitle(m_title);
    // The product name goes in last, since a further arg call would take a "%1" inside the name
    // for a place marker. Escaping makes a name such as "A<B" show as typed instead of being read
    // as markup.
    const QString product = QStringLiteral("<span style=\"color: %1; font-size: %2px; font-weight: bold;\">%3</span>")
                                .arg(m_accentColor.name())
                                .arg(m_accentFontSize)
                                .arg(m_productName.toHtmlEscaped());
    m_hello->setText(T("Welcome to the development team<br> %1!").arg(product));
    m_message->setText(
        T("Please, share your opinion on the application. Any troubles or ideas? Any feedback is very useful for us! :)"));
    m_emailLabel->setText(T("Email:"));
    m_descriptionLabel->setText(T("Message:"));
    m_send->setText(T("Send"));
    // A single arg call with four strings fills the markers in one pass, so a "%20" in the address
    // stays as it is. In a chain of calls it could be taken for a marker.
    m_bottomText->setText(QStringLiteral("<p>%1<a href=\"%2\" style=\"%3\">%4</a></p>")
                              .arg(T("About problems with the program, write here: "), m_supportUrl.toHtmlEscaped(),
                                   m_linkStyle.toHtmlEscaped(), T("support@transvelor.example").toHtmlEscaped()));
    m_privacyLabel->setText(QStringLiteral("<p>%1 <a href=\"%2\" style=\"%3\">%4</a></p>")
                                .arg(T("By providing an email, you consent to receive emails<br> from us for feedback "
                                       "purposes and agree to Tavrin<br> using your personal data in accordance with"),
                                     m_privacyPolicyUrl.toHtmlEscaped(), m_linkStyle.toHtmlEscaped(), T("Privacy Policy.")));
}

void FeedbackDialog::changeEvent(QEvent* event)
{
    // Qt sends this event when a translator is installed or removed. The title and the product
    // name are put back as last set, so their owner has to supply them in the new language.
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(event);
}

void FeedbackDialog::showEvent(QShowEvent* event)
{
    m_privacyCheck->setVisible(m_showPrivacy);
    m_privacyLabel->setVisible(m_showPrivacy);
    // The consent box may just have become part of the condition or left it, so the button is
    // checked again on each show.
    UpdateSendButton();
    QDialog::showEvent(event);
}

}  // namespace Tavrin::Converter::Feedback
