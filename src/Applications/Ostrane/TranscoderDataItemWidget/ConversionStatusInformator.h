#pragma once
// Turns an item's status and processing error into the text and mode of a status widget,
// keeps the item's error information and answers a click on the status line.
#include "Proc/ProcessingError.h"
#include "Transcoder/DataItemStatus.h"

#include <QObject>
#include <QString>

#include <functional>

namespace Tavrin {

namespace Converter {
class StatusWidget;
}

class ConversionStatusInformator : public QObject {
    Q_OBJECT
public:
    struct ErrorInfo {
        int audioStreamsLimit = 0;
        QString outputContainer;
        QString message;
        bool lowVolume = false;
    };
    // Shows an alert and returns the button pressed (QMessageBox::StandardButton); tests
    // replace it to answer without a modal loop.
    using AlertRunner = std::function<int(int level, const QString& title, const QString& text, int buttons,
                                          const QString& yesText)>;

    ConversionStatusInformator(Converter::StatusWidget* statusWidget, QObject* parent = nullptr);
    ~ConversionStatusInformator() override;

    void UpdateConversionStatus(const DataItemStatus& status, const Proc::ProcessingError& error);
    void SetErrorInfo(ErrorInfo info);
    // While the batch is paused a converting item says so; takes effect with the next update.
    void SetBatchPaused(bool paused);
    const ErrorInfo& GetErrorInfo() const;
    void SetAlertRunner(AlertRunner runner);

public slots:
    void OnStatusClicked();

signals:
    void OpenAudioEditor();

private:
    Converter::StatusWidget* m_widget;
    ErrorInfo m_info;
    DataItemStatus m_lastStatus = DataItemStatusAnalyzing;
    AlertRunner m_alert;
    bool m_batchPaused = false;
};

}  // namespace Tavrin
