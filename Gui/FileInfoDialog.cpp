/*
 * Builds a dialog of text labels from a MediaSourceInfo: facts about the whole file first, then a
 * row per stream. StreamSummary puts a stream into one line of the form "kind: a, b", and the
 * constructor splits that line at its first colon to fill the two columns. The property helpers
 * turn a missing value into 0 or an empty text, which StreamSummary then leaves out of the line.
 */
#include "Gui/FileInfoDialog.h"

#include "ClientAPI/MediaSourceInfo.h"
#include "Conf/IFormatCodec.h"
#include "Conf/IFormatCodecAudio.h"
#include "Conf/IFormatCodecVideo.h"
#include "Proc/IReaderStream.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QTime>
#include <QVBoxLayout>

namespace Tavrin::Gui {
namespace {

// A child that is missing or has no value gives 0, which the callers treat as unknown.
std::int64_t IntChild(const Core::Property& tree, const std::string& name)
{
    const Core::Property* child = tree.FindChild(name);
    return child && child->HasValue() ? child->GetInt64() : 0;
}

QString Text(const Core::Property& tree, const std::string& name)
{
    const Core::Property* child = tree.FindChild(name);
    return child && child->HasValue() ? QString::fromStdString(child->GetString()) : QString();
}

// Zero or less means unknown and gives an empty text. The division drops the fraction, so 12800000
// reads 12 Mbps; rates below 10 million stay in Kbps, where 9999999 reads 9999 Kbps, and so keep
// more digits.
QString Bitrate(std::int64_t bitsPerSecond)
{
    if (bitsPerSecond <= 0)
        return {};
    return bitsPerSecond >= 10'000'000 ? FileInfoDialog::tr("%1 Mbps").arg(bitsPerSecond / 1'000'000)
                                       : FileInfoDialog::tr("%1 Kbps").arg(bitsPerSecond / 1000);
}

QString Duration(std::int64_t microseconds)
{
    const std::int64_t seconds = (microseconds + 500'000) / 1'000'000;  // a 0.999 s clip reads 1 s
    // Hours are not wrapped at 24 and may take more than two digits. 3661.6 s rounds to 3662 and
    // reads 01:01:02.
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QLabel* PlainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // QLabel would otherwise guess the format, and a title with tags in it could be drawn as
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

QString FileInfoDialog::StreamSummary(const ClientAPI::MediaSourceInfo& info, std::uint32_t index)
{
    const auto& stream = info.GetStream(index);
    const Core::Property& codec = stream.codec;
    QStringList parts;
    parts << Text(codec, Conf::IFormatCodec::TAG_CODEC_ID);
    switch (stream.mediaType) {
    case Proc::IReaderStream::MEDIA_VIDEO: {
        const auto width = IntChild(codec, Conf::IFormatCodecVideo::TAG_WIDTH);
        const auto height = IntChild(codec, Conf::IFormatCodecVideo::TAG_HEIGHT);
        if (width > 0 && height > 0)
            parts << QStringLiteral("%1×%2").arg(width).arg(height);
        // The frame rate is a fraction, shown with four significant digits: 30000/1001 reads 29.97
        // and 25/1 reads 25. The check on den also guards the division.
        if (const Core::Property* fps = codec.FindChild(Conf::IFormatCodecVideo::TAG_FPS)) {
            const auto num = IntChild(*fps, Conf::IFormatCodecVideo::TAG_NUM);
            const auto den = IntChild(*fps, Conf::IFormatCodecVideo::TAG_DEN);
            if (num > 0 && den > 0)
                parts << tr("%1 fps").arg(QLocale::c().toString(static_cast<double>(num) / den, 'g', 4));
        }
        break;
    }
    case Proc::IReaderStream::MEDIA_AUDIO: {
        const auto rate = IntChild(codec, Conf::IFormatCodecAudio::TAG_SAMPLE_RATE);
        if (rate > 0)
            parts << tr("%1 Hz").arg(rate);
        parts << Text(codec, Conf::IFormatCodecAudio::TAG_LAYOUT);
        break;
    }
    default:
        break;
    }
    // The bit rate is read from formatCodec, unlike the values above, which come from codec.
    parts << Bitrate(IntChild(stream.formatCodec, Conf::IFormatCodec::TAG_BITRATE));
    if (!stream.language.empty())
        parts << QString::fromStdString(stream.language);
    if (!stream.title.empty())
        parts << QStringLiteral("“%1”").arg(QString::fromStdString(stream.title));
    // Values that were not found are empty strings by now; left in, they would show as doubled
    // commas in the joined line.
    parts.removeAll(QString());

    QString kind;
    switch (stream.mediaType) {
    case Proc::IReaderStream::MEDIA_VIDEO: kind = tr("Video"); break;
    case Proc::IReaderStream::MEDIA_AUDIO: kind = tr("Audio"); break;
    case Proc::IReaderStream::MEDIA_SUBTITLE: kind = tr("Subtitles"); break;
    default: kind = tr("Data"); break;
    }
    // The constructor depends on this ": " after the kind. Both texts go into one arg call, so a
    // "%2" inside a stream title is not taken for a placeholder.
    return QStringLiteral("%1: %2").arg(kind, parts.join(QStringLiteral(", ")));
}

FileInfoDialog::FileInfoDialog(const QString& title, const ClientAPI::MediaSourceInfo& info, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fileInfoDialog"));
    setWindowTitle(tr("File information"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);

    auto* heading = PlainLabel(title, this);
    heading->setObjectName(QStringLiteral("fileInfoTitle"));
    heading->setWordWrap(true);
    // The label's own font is changed and set back, so family and size stay as they were.
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    layout->addWidget(heading);

    auto* form = new QFormLayout;
    form->setHorizontalSpacing(16);
    form->setVerticalSpacing(4);
    form->addRow(tr("Format:"), PlainLabel(QString::fromStdString(info.GetContainerName()), this));
    form->addRow(tr("Duration:"), PlainLabel(Duration(info.GetFileDuration()), this));
    form->addRow(tr("Size:"), PlainLabel(QLocale::system().formattedDataSize(info.GetFileSize(), 1, QLocale::DataSizeSIFormat), this));
    // An unknown bit rate drops the whole row, while duration and size are shown even when they
    // are 0.
    if (const QString rate = Bitrate(info.GetBitrate()); !rate.isEmpty())
        form->addRow(tr("Bit rate:"), PlainLabel(rate, this));
    for (std::uint32_t i = 0; i < info.GetStreamCount(); ++i) {
        const QString summary = StreamSummary(info, i);
        // Only the first colon splits, so one in a stream title stays in the value. "Audio: 48000
        // Hz" has it at 5: left(5) is "Audio" and mid(7) is "48000 Hz". A translated kind must
        // therefore hold no colon.
        const int colon = summary.indexOf(QLatin1Char(':'));
        form->addRow(tr("Stream %1 (%2):").arg(i + 1).arg(summary.left(colon)), PlainLabel(summary.mid(colon + 2), this));
    }
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role in a button box, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

void FileInfoDialog::Show(const QString& title, const std::shared_ptr<ClientAPI::MediaSourceInfo>& info, QWidget* parent)
{
    if (!info)
        return;
    // The labels hold their own texts, so info is no longer read once the constructor has
    // returned. exec runs its own event loop until the dialog closes.
    FileInfoDialog dialog(title, *info, parent);
    dialog.exec();
}

}  // namespace Tavrin::Gui
