/*
 * Tells the user how an upscaling went: modal alert boxes for failures and for the finished file,
 * and a small note that stays up while work goes on. The box texts all go through ShowBox, the
 * errors by way of ShowError, and such a call returns only once the box is closed. The note works
 * the other way: one label, made hidden in the constructor, is shown and hidden without blocking.
 * Values put into the rich text, such as a path or a link address, are escaped first.
 */
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingMessageManager.h"

#include "App/Context/ApplicationContext.h"
#include "App/Links/ILinksManager.h"
#include "Util/Widgets/AlertBox.h"
#include "src/Applications/Ostrane/Errors/TranscoderModelGuiErrorReporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include <QVariant>

namespace Tavrin::Converter::AIUpscaling::Details {

namespace {
// Fits a value into an HTML attribute with either kind of quotes: toHtmlEscaped covers the double
// quote but not the single one. The replace must come second, or the ampersand of its entity would
// be escaped again.
QString Attribute(const QString& value) { return value.toHtmlEscaped().replace('\'', "&#39;"); }
}  // namespace

AIUpscalingMessageManager::AIUpscalingMessageManager(const App::ITopManager& topManager, QWidget* parent)
    : m_topManager(topManager), m_parent(parent)
{
    // The parent owns the note and deletes it, which turns the QPointer null; hence the null
    // checks in the show and hide methods.
    m_note = new QLabel(parent, Qt::Window | Qt::FramelessWindowHint);
    m_note->setWindowModality(Qt::WindowModal);
    m_note->setObjectName("aiUpscalingHoldingMessage");
    m_note->setAlignment(Qt::AlignCenter);
    m_note->hide();
}

QString AIUpscalingMessageManager::LoadErrorText() const
{
    const auto links = m_topManager.get<App::ILinksManager>();
    const QString url = links ? links->GetUrl(BAD_CODECS_PAGE_other) : QString();
    const QCoreApplication* app = QCoreApplication::instance();
    const QString style = app ? app->property("linkStyle").toString() : QString();
    // The plain branch finds the link by its still unfilled %1, so it must work on the raw text.
    // The two-argument arg() fills both marks in one pass, so a sequence such as %20 inside the
    // address is not taken for another mark.
    QString text = QCoreApplication::translate(
        "AIUpscalingMessageManager",
        "Could not open the file. The file may be damaged or encoded using an unsupported codec. <br><br> Please see "
        "<a href=\"%1\" style=\"%2\">our supported formats page</a> to make sure that the video codec is supported and "
        "try again. <br><br> If you continue to receive this error, please contact ");
    // A link to nowhere would only look clickable: without an address its words stay plain.
    if (url.isEmpty())
        text.replace(QRegularExpression(QStringLiteral("<a\\s[^>]*href=\"%1\"[^>]*>(.*?)</a>")), QStringLiteral("\\1"));
    else
        text = text.arg(Attribute(url), Attribute(style));
    return text + SupportLink(Attribute(style)) + ".";
}

void AIUpscalingMessageManager::ShowError(const QString& text) const
{
    ShowBox(Util::AlertBox::Error, QCoreApplication::translate("AIUpscalingMessageManager", "Error"), text);
}

// The texts are rich text (line breaks, links): the box renders them rather than showing
// their markup.
void AIUpscalingMessageManager::ShowBox(int level, const QString& title, const QString& text) const
{
    Util::AlertBox box(level, title, text, QMessageBox::Ok, m_parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setTextFormat(Qt::RichText);
    box.setTextInteractionFlags(Qt::TextBrowserInteraction);
    box.exec();
}

void AIUpscalingMessageManager::ShowErrorLoadFileMessage() { ShowError(LoadErrorText()); }

void AIUpscalingMessageManager::ShowErrorUpscaleMessage()
{
    ShowError(QCoreApplication::translate("AIUpscalingMessageManager", "Could not upscale this file. Please try again."));
}

void AIUpscalingMessageManager::ShowErrorBigSizeMessage()
{
    ShowError(QCoreApplication::translate("AIUpscalingMessageManager", "Output size is very big for preview or upscaling."));
}

// The path is escaped because the box renders rich text: a bare ampersand or angle bracket in a
// file name could be read as markup.
void AIUpscalingMessageManager::ShowUpscalingCompletedMessage(const ioPath& output)
{
    ShowBox(Util::AlertBox::Notice, QCoreApplication::translate("AIUpscalingMessageManager", "AI Upscaling"),
            QCoreApplication::translate("AIUpscalingMessageManager", "Upscaling is completed: %1")
                .arg(QDir::toNativeSeparators(output.toQString()).toHtmlEscaped()));
}

void AIUpscalingMessageManager::ShowHoldingMessage()
{
    if (!m_note)
        return;
    m_note->setText(QCoreApplication::translate("AIUpscalingMessageManager", "Waiting..."));
    // The size must follow the new text before the note is centred. With a parent window at (100,
    // 100) of 800x600 and a note of 101x31, the centres are (499, 399) and (50, 15), so the note
    // goes to (449, 384).
    m_note->adjustSize();
    if (m_parent)
        m_note->move(m_parent->geometry().center() - m_note->rect().center());
    m_note->show();
}

void AIUpscalingMessageManager::HideHoldingMessage()
{
    if (m_note)
        m_note->hide();
}

}  // namespace Tavrin::Converter::AIUpscaling::Details
