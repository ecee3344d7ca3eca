#include "src/Applications/Ostrane/AboutBoxDialog.h"

#include "App/Customization/ICustomizationManager.h"
#include "Proc/Algorithms/Neurovane/OrtApi.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <glog/logging.h>

#include <exception>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

namespace Tavrin {

namespace {

// The context is spelled out so that free functions and members look up the same translations;
// without a match the source text comes back.
QString Tr(const char* text) { return QCoreApplication::translate("Tavrin::AboutBoxDialog", text); }

// FFmpeg packs major, minor and micro into one integer, 8 bits each for the lower two: 0x3C1F66
// gives 60.31.102.
QString Version(unsigned version)
{
    return QStringLiteral("%1.%2.%3").arg(AV_VERSION_MAJOR(version)).arg(AV_VERSION_MINOR(version)).arg(
        AV_VERSION_MICRO(version));
}

// The distribution's copyright file of a package whose name starts so, when there is one.
QString InstalledNotice(const QString& packagePrefix)
{
    const QDir doc(QStringLiteral("/usr/share/doc"));
    // The run-time package (its name goes on with a digit) before the development one.
    QStringList packages = doc.entryList({packagePrefix + QStringLiteral("[0-9]*")}, QDir::Dirs, QDir::Name);
    // The wider pattern also finds names such as libavcodec-dev. It lists the numbered packages
    // again, which does no harm because the first readable file wins and those were tried earlier.
    packages << doc.entryList({packagePrefix + QLatin1Char('*')}, QDir::Dirs, QDir::Name);
    for (const QString& package : packages) {
        const QString file = doc.filePath(package + QStringLiteral("/copyright"));
        if (QFileInfo(file).isReadable())
            return file;
    }
    return {};
}

// The note is already HTML and is taken as it is; only the path is escaped here. An empty path
// leaves the note unchanged.
QString WithNotice(QString note, const QString& notice)
{
    if (!notice.isEmpty())
        note += QStringLiteral("<br>") + Tr("Full notice: %1").arg(notice.toHtmlEscaped());
    return note;
}

}  // namespace

QString AboutBoxDialog::FfmpegNote()
{
    // The five values go in through a single arg call, which substitutes in one pass, so a percent
    // sign inside a version or licence string isn't taken for a placeholder.
    const QString note = Tr("FFmpeg %1 (libavcodec %2, libavformat %3, libavutil %4), licensed under the %5.")
                             .arg(QString::fromUtf8(av_version_info()).toHtmlEscaped(), Version(avcodec_version()),
                                  Version(avformat_version()), Version(avutil_version()),
                                  QString::fromUtf8(avcodec_license()).toHtmlEscaped());
    return WithNotice(note, InstalledNotice(QStringLiteral("libavcodec")));
}

QString AboutBoxDialog::QtNote()
{
    // The open-source Qt 5 libraries a distribution installs are offered under the LGPL
    // version 3; the installed notice gives the details.
    const QString note = Tr("Qt %1, licensed under the GNU Lesser General Public License version 3.")
                             .arg(QString::fromLatin1(qVersion()));
    return WithNotice(note, InstalledNotice(QStringLiteral("libqt5core")));
}

QString AboutBoxDialog::OnnxRuntimeNote()
{
    // The runtime the inference library opens, by the same checked path.
    QString version;
    // A failure to get the version is logged and leaves the string empty, which then reads as not
    // installed; the exception must not keep the dialog from opening.
    try {
        version = QString::fromStdString(Proc::Onnx::OrtRuntimeVersion());
    } catch (const std::exception& e) {
        LOG(WARNING) << "No ONNX Runtime version for the about box: " << e.what();
    }
    if (version.isEmpty())
        return Tr("ONNX Runtime is not installed.");
    return Tr("ONNX Runtime %1, licensed under the MIT License.").arg(version.toHtmlEscaped());
}

// Returns an anchor for a well-formed https address with a host, and otherwise an empty string, on
// which the constructor leaves the homepage label out. Strict parsing rejects malformed input
// instead of repairing it.
QString AboutBoxDialog::LinkFor(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (address.isEmpty() || !url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return {};
    // The target uses the percent-encoded form and the visible text the readable one. Both are
    // escaped, since an ampersand or a quote would otherwise be read as markup.
    const QString encoded = QString::fromLatin1(url.toEncoded()).toHtmlEscaped();
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(encoded, url.toDisplayString().toHtmlEscaped());
}

// The widgets are created with the dialog as parent, which deletes them with itself. The
// customization is read here and not kept; it may be null.
AboutBoxDialog::AboutBoxDialog(const QString& name, const QString& secondText, const QString& address,
                               const std::shared_ptr<App::ICustomizationManager>& customization, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("aboutBoxDialog"));
    setWindowTitle(Tr("About %1").arg(name));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(31, 24, 31, 24);
    layout->setSpacing(8);

    auto* title = new QLabel(name, this);
    title->setObjectName(QStringLiteral("productNameLabel"));
    // By default a label guesses whether its text is markup; plain text shows a name containing
    // angle brackets literally.
    title->setTextFormat(Qt::PlainText);
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);

    // Without a customization, the version set on the application object is shown.
    const QString version = customization ? QString::fromStdString(customization->GetProductFullVersion())
                                          : QCoreApplication::applicationVersion();
    auto* versionLabel = new QLabel(Tr("Version %1").arg(version), this);
    versionLabel->setObjectName(QStringLiteral("versionLabel"));
    versionLabel->setTextFormat(Qt::PlainText);
    versionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(versionLabel);

    if (!secondText.isEmpty()) {
        auto* second = new QLabel(secondText, this);
        second->setObjectName(QStringLiteral("secondTextLabel"));
        second->setTextFormat(Qt::PlainText);
        layout->addWidget(second);
    }
    const QString link = LinkFor(address);
    if (!link.isEmpty()) {
        auto* homepage = new QLabel(link, this);
        homepage->setObjectName(QStringLiteral("homepageLabel"));
        homepage->setTextFormat(Qt::RichText);
        homepage->setOpenExternalLinks(true);
        homepage->setTextInteractionFlags(Qt::TextBrowserInteraction);
        layout->addWidget(homepage);
    }

    auto* notes = new QTextBrowser(this);
    notes->setObjectName(QStringLiteral("licenceNotes"));
    // Keeps a clicked link from being followed inside the browser, which would replace the notes.
    notes->setOpenLinks(false);
    notes->setHtml(QStringLiteral("<p>%1</p><p>%2</p><p>%3</p><p>%4</p>")
                       .arg(Tr("This program uses the following libraries:"), FfmpegNote(), QtNote(),
                            OnnxRuntimeNote()));
    notes->setMinimumSize(440, 200);
    // The stretch of 1 gives the notes the spare height when the dialog grows.
    layout->addWidget(notes, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    // A Close button has the reject role, so pressing it emits rejected and not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void AboutBoxDialog::ShowAbout(const QString& name, const QString& secondText, const QString& address,
                               const std::shared_ptr<App::ICustomizationManager>& customization,
                               const std::shared_ptr<App::ILinksManager>&,
                               const std::shared_ptr<App::ILookAndFeelManager>&, QWidget* parent)
{
    // The box lives on the stack: exec blocks until the user closes it, and the dialog is
    // destroyed on return.
    AboutBoxDialog box(name, secondText, address, customization, parent);
    box.exec();
}

}  // namespace Tavrin
