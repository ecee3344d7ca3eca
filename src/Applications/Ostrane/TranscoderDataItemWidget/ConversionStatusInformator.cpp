/*
 * Turns an item's status and error into the mode and text of a status widget, and answers clicks
 * on that widget with a message box. UpdateConversionStatus() draws and remembers the status; a
 * click combines that remembered status with the details from SetErrorInfo(). The two are stored
 * separately, so the caller updates both when an item changes. Dialogs go through a replaceable
 * runner.
 */
#include "src/Applications/Ostrane/TranscoderDataItemWidget/ConversionStatusInformator.h"

#include "Util/Widgets/AlertBox.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/StatusWidget.h"

#include <QAbstractButton>
#include <QCoreApplication>

namespace Tavrin {

namespace {

const char* const kStatusContext = "DataItemWidget";
// Part of the translation key along with the context and the source text; changing any of them
// makes Qt fall back to the untranslated text.
const char* const kStatusNote = "Status of the input file in the main table.";

QString StatusText(const char* text) { return QCoreApplication::translate(kStatusContext, text, kStatusNote); }

// Default alert runner. The custom label applies only if the box has a Yes button; the return
// value is still QMessageBox::Yes, whatever the label says.
int RunAlert(int level, const QString& title, const QString& text, int buttons, const QString& yesText)
{
    Util::AlertBox box(level, title, text, static_cast<QMessageBox::StandardButtons>(buttons));
    // The item messages are HTML: links and entities such as "&reg;" are to be rendered.
    box.setTextFormat(Qt::RichText);
    if (!yesText.isEmpty())
        if (auto* yes = box.button(QMessageBox::Yes))
            yes->setText(yesText);
    return box.exec();
}

}  // namespace

// A null widget is accepted: nothing is connected, and updates merely record the status.
ConversionStatusInformator::ConversionStatusInformator(Converter::StatusWidget* statusWidget, QObject* parent)
    : QObject(parent), m_widget(statusWidget), m_alert(RunAlert)
{
    if (m_widget)
        connect(m_widget, &Converter::StatusWidget::Clicked, this, &ConversionStatusInformator::OnStatusClicked);
}

ConversionStatusInformator::~ConversionStatusInformator() = default;

void ConversionStatusInformator::SetAlertRunner(AlertRunner runner) { m_alert = std::move(runner); }

// The status is stored before the widget check because OnStatusClicked() depends on it. Statuses
// with a fixed display return from the switch; the others go on to the error code.
void ConversionStatusInformator::UpdateConversionStatus(const DataItemStatus& status, const Proc::ProcessingError& error)
{
    m_lastStatus = status;
    if (!m_widget)
        return;
    using Mode = Converter::StatusWidget::Mode;
    auto show = [this](Mode mode, const QString& text) {
        m_widget->SetMode(mode);
        m_widget->SetText(text);
    };
    switch (status) {
    case DataItemStatusAnalyzing: return show(Mode::Processing, StatusText("Analyzing..."));
    case DataItemStatusConverting:
        return show(Mode::Processing, m_batchPaused ? StatusText("Paused") : StatusText("Converting..."));
    case DataItemStatusConversionError: return show(Mode::Error, StatusText("Transcoding error"));
    case DataItemStatusCannotOpen:
    case DataItemStatusDamaged: return show(Mode::Error, StatusText("Cannot Open"));
    case DataItemStatusProtected: return show(Mode::Error, StatusText("Protected"));
    case DataItemStatusExporting: return show(Mode::Processing, StatusText("Exporting..."));
    case DataItemStatusExportFailed:
    case DataItemStatusITunesMissing:
    case DataItemStatusUploadAppMissing:
    case DataItemStatusDvdBurnAppMissing: return show(Mode::Error, StatusText("Failed to export"));
    default: break;
    }
    // Checked before Ready and Finished, so an error overrides them: Ready with code 11 shows
    // "Cannot Open", while Converting with the same code still shows its progress. A status
    // matched nowhere leaves the widget as it was.
    const int code = error.GetErrorCode();
    if (code == 11 || code == 15)
        return show(Mode::Error, StatusText("Cannot Open"));
    if (status == DataItemStatusReady)
        return show(Mode::Default, QString());
    if (status == DataItemStatusFinished)
        return show(Mode::Success, StatusText("Finished"));
}

void ConversionStatusInformator::SetErrorInfo(ErrorInfo info) { m_info = std::move(info); }

// Does not redraw; the text changes at the next UpdateConversionStatus() for a converting item.
void ConversionStatusInformator::SetBatchPaused(bool paused) { m_batchPaused = paused; }

const ConversionStatusInformator::ErrorInfo& ConversionStatusInformator::GetErrorInfo() const { return m_info; }

// The volume offer needs both the flag and a Ready status. Once the same item is converting, a
// click shows the stored message instead.
void ConversionStatusInformator::OnStatusClicked()
{
    if (m_info.lowVolume && m_lastStatus == DataItemStatusReady) {
        const int answer = m_alert(Util::AlertBox::Question, QCoreApplication::translate(kStatusContext, "Low Volume"),
                                   QCoreApplication::translate(
                                       kStatusContext, "Looks like this file's audio is too quiet. Would you like to adjust the volume?"),
                                   QMessageBox::Yes | QMessageBox::Close,
                                   QCoreApplication::translate(kStatusContext, "Boost Volume"));
        // Any other answer leaves the item alone. Adjusting the volume is up to the signal's
        // receiver.
        if (answer == QMessageBox::Yes)
            emit OpenAudioEditor();
        return;
    }
    m_alert(Util::AlertBox::Error, QString(), m_info.message, QMessageBox::NoButton, QString());
}

}  // namespace Tavrin
