#pragma once
// The file-information dialog: container, duration, size and bit rate of a source, and a
// line per stream with its codec and main parameters. Texts from file names are shown as
// plain text.
#include <QDialog>

#include <memory>

namespace Tavrin::ClientAPI {
class MediaSourceInfo;
}

namespace Tavrin::Gui {

class FileInfoDialog : public QDialog {
    Q_OBJECT
public:
    FileInfoDialog(const QString& title, const ClientAPI::MediaSourceInfo& info, QWidget* parent = nullptr);

    // Modal; returns when the user closes it. Does nothing for a null info.
    static void Show(const QString& title, const std::shared_ptr<ClientAPI::MediaSourceInfo>& info, QWidget* parent);

    // "Video", "Audio", "Subtitles" or "Data", then the stream's own parameters.
    static QString StreamSummary(const ClientAPI::MediaSourceInfo& info, std::uint32_t index);
};

}  // namespace Tavrin::Gui
