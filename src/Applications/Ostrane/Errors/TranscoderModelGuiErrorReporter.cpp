/*
 * Turns an item's status, error code, streams and preset into a translated message for the user,
 * where an empty string means there is nothing to report. GetErrorMessage looks at the item's
 * state and hands failed conversions to GetTranscodingErrorMessage, which chooses the text by
 * code. Many texts are HTML with links whose addresses and style come from the application object
 * and the customization; links left without an address are reduced to their labels only in
 * GetErrorMessage, as the last step. The two mismatch methods need no error code: they compare the
 * preset with the streams the items have.
 */
#include "src/Applications/Ostrane/Errors/TranscoderModelGuiErrorReporter.h"

#include "App/Application.h"
#include "App/Customization/ConfigFile.h"
#include "App/Customization/ICustomizationManager.h"
#include "Conf/IFormatCodecAudio.h"
#include "Conf/IFormatCodecVideo.h"
#include "Conf/FormatSupport.h"
#include "Conf/PresetKinds.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/TranscodingFeatures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

#include <algorithm>

namespace Tavrin {
namespace {

// For attribute values in either kind of quotes.
QString Attribute(const QString& value) { return value.toHtmlEscaped().replace('\'', "&#39;"); }

// Read from a dynamic property of the application object, so it is empty when there is no
// application or the property was not set.
QString LinkStyle()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app ? app->property("linkStyle").toString() : QString();
}

// The cast gives null when the running application is of another class. The address is then empty,
// and WithoutEmptyLinks later turns the link into plain text.
QString Url(URLKeys key)
{
    const auto* app = qobject_cast<const App::Application*>(QCoreApplication::instance());
    return app ? app->GetUrl(key) : QString();
}

QString CannotOpenText()
{
    // Both values go into one arg call, which fills the placeholders in a single pass: a percent
    // sequence inside the address, such as %20, is not taken for a placeholder. The support link
    // is appended afterwards for the same reason.
    return QObject::tr("Could not open the file. The file may be damaged or encoded using an unsupported codec. Please "
                       "see <a href=\"%1\" style=\"%2\">our supported formats page</a> to make sure that the video codec "
                       "is supported and try again. If you continue to receive this error, please contact ")
               .arg(Attribute(Url(BAD_CODECS_PAGE_other)), Attribute(LinkStyle()))
        + SupportLink(Attribute(LinkStyle())) + ".";
}

QString ResolutionText()
{
    return QObject::tr(
        "This codec does not support the selected resolution. Please choose another resolution or a different format.");
}

// Both parts are joined as they are and become part of an HTML text, so a caller that puts an
// outside value into them must escape it first.
QString WithSupport(const QString& before, const QString& after)
{
    // The style goes straight in: a text without a link has no place for it.
    return before + SupportLink(Attribute(LinkStyle())) + after;
}

// Shared by error code 28 and GetJoinMismatchMessage, so the user reads the same words whether the
// mismatch is found from the streams or reported by the conversion.
QString MissingAudioForJoinText()
{
    return QObject::tr("The specified files cannot be joined, as some files are missing an audio stream. Please make "
                       "sure that all files contain an audio stream or select \"No audio\" for all of the files.");
}

QString GeneralErrorText()
{
    return WithSupport(QObject::tr("Sorry, unknown conversion error occured. Contact "), QObject::tr(", please."));
}

// A link with no address leads nowhere: its label stays as plain text.
QString WithoutEmptyLinks(QString html)
{
    // Group 1 holds the opening quote and \1 demands the same one to close it, with nothing but
    // spaces between. Group 2 is the label, matched lazily so that it ends at the first closing
    // tag and does not swallow a later link. Only tags with href as the first attribute match, so
    // new links must keep that order. Skipping the rest of the tag up to the next > relies on
    // Attribute having escaped that character in the style.
    static const QRegularExpression emptyLink(QStringLiteral("<a\\s+href\\s*=\\s*([\"'])\\s*\\1[^>]*>(.*?)</a\\s*>"),
                                              QRegularExpression::CaseInsensitiveOption |
                                                  QRegularExpression::DotMatchesEverythingOption);
    // For example, <a href="" style="x">our supported formats page</a> becomes just: our supported
    // formats page.
    return html.replace(emptyLink, QStringLiteral("\\2"));
}

}  // namespace

// Empty when there is no customization manager; SupportLink then falls back to a plain word.
QString SupportAddress()
{
    if (const auto customization = App::Application::GetCustomizationManager())
        return QString::fromStdString(customization->GetReader().GetString("Product/SupportEmail"));
    return {};
}

// The style may be a finished value or a placeholder for the caller to fill. Without an address
// the result is a bare word and the style is dropped, so a caller that passes a placeholder cannot
// count on finding it in the result.
QString SupportLink(const QString& stylePlaceholder)
{
    const QString address = SupportAddress();
    if (address.isEmpty())
        return QObject::tr("support");
    // The address is used twice with different escaping: in the single-quoted href it also needs
    // its apostrophes escaped, while as the visible label the plain HTML escaping is enough.
    return QString("<a href='mailto:%1' style=\"%2\">%3</a>").arg(Attribute(address), stylePlaceholder, address.toHtmlEscaped());
}

namespace {

// The result may still contain links without an address; GetErrorMessage removes them.
QString ItemMessageWithLinks(const std::shared_ptr<const DataItem>& item)
{
    if (!item)
        return {};
    // These two codes are tested before the status, so they decide the text whatever state the
    // item is in.
    const int code = item->GetProcessingError().GetErrorCode();
    if (code == Proc::ALL_DECODERS_DISABLED)
        return CannotOpenText();
    if (code == Proc::UNSUPPORTED_RESOLUTION)
        return ResolutionText();
    switch (item->GetStatus()) {
    // A ready or finished item can still carry an error code. With code 0 it gives no message;
    // with another code, say 5, it gives the cannot-open text and not the one
    // GetTranscodingErrorMessage has for 5.
    case DataItemStatusReady:
    case DataItemStatusFinished: return code != 0 ? CannotOpenText() : QString();
    case DataItemStatusConversionError: return TranscoderModelGuiErrorReporter::GetTranscodingErrorMessage(item);
    case DataItemStatusCannotOpen: return CannotOpenText();
    case DataItemStatusDamaged: return QObject::tr("Sorry, this file is damaged or DRM-protected.");
    case DataItemStatusProtected: return QObject::tr("Warning. This file is copyright protected and cannot be converted.");
    case DataItemStatusExportFailed: return QObject::tr("Warning. Cannot export file");
    case DataItemStatusITunesMissing:
        return QObject::tr("Warning. Cannot export to iTunes because the iTunes application cannot be found. Please <a "
                           "href='%1'  style=\"%2\">install it</a> first.")
            .arg(Attribute(Url(UPLOAD_ITUNES_URL_other)), Attribute(LinkStyle()));
    case DataItemStatusUploadAppMissing:
        return QObject::tr("Warning. Cannot use \"Upload to…\" option, because the Postalune application cannot be found.");
    case DataItemStatusDvdBurnAppMissing:
        return QObject::tr(
            "Warning. Cannot use \"Burn DVD\" option, because the Ardent Kiln application cannot be found.");
    // Other statuses give no message, even with a nonzero code, unless it was one of the two
    // tested above.
    default: return {};
    }
}

}  // namespace

QString TranscoderModelGuiErrorReporter::GetErrorMessage(const std::shared_ptr<const DataItem>& item)
{
    return WithoutEmptyLinks(ItemMessageWithLinks(item));
}

// Cases that return have their final text; cases that break out of the switch share the resolution
// texts at the end. Links without an address are left in the result, so a caller that shows it
// directly gets them as they are.
QString TranscoderModelGuiErrorReporter::GetTranscodingErrorMessage(const std::shared_ptr<const DataItem>& item)
{
    if (!item)
        return {};
    // Held in a local variable for the whole method, since codec on the next line is a reference
    // obtained from it.
    const Proc::ProcessingError error = item->GetProcessingError();
    const std::string& codec = error.GetCodecID();
    switch (error.GetErrorCode()) {
    case 1: return QObject::tr("Conversion error. Audio files cannot be converted into image formats.");
    case 2: return QObject::tr("Conversion error. Invalid preset settings: unsupported stream type.");
    case 3: return QObject::tr("Conversion error. Invalid preset settings.");
    case 4:
        return QObject::tr(
            "Conversion error. Invalid preset settings: stream type is not supported by the specified format.");
    case 5: return QObject::tr("Conversion error. Invalid preset settings: too many streams for specified format.");
    case 6: return QObject::tr("Conversion error. Invalid preset settings: unsupported codec for specified format.");
    case 7: return QObject::tr("Conversion error. Sorry, you cannot convert file without audio stream to audio format.");
    case 8: {
        // Code 8 covers two kinds of failure, told apart by the codec id: AC3 is explained here by
        // the input's audio, and other codecs are treated as a resolution problem.
        if (codec != Conf::IFormatCodecAudio::CODEC_ID_AC3)
            break;  // as an unsupported resolution
        const auto audio = item->GetAudioStreamsInfo();
        // Looks for at least one input stream that is not AC3. An item with AC3 and AAC streams
        // gets the text about AC3 input; one with only AC3 streams, or with no audio streams
        // listed, gets the text about the failed copy.
        const bool otherThanAc3 = std::any_of(audio.begin(), audio.end(), [](const ModelStreamInfo& s) {
            return s.codecId != Conf::IFormatCodecAudio::CODEC_ID_AC3;
        });
        return otherThanAc3 ? QObject::tr("Conversion error: output AC3 audio codec is only supported for AC3 input. "
                                          "Please select a different output audio codec.")
                            : QObject::tr("Conversion error: could not copy the AC3 audio stream. Please select a "
                                          "different output audio codec.");
    }
    case 10:
        return codec == Conf::IFormatCodecAudio::CODEC_ID_AMR_NB
            ? QObject::tr("The selected audio codec is not supported. Please choose a different audio codec.")
            : QObject::tr("The selected codec is not supported. Please choose a different codec.");
    case 11: return QObject::tr("Sorry, this file format is unsupported and cannot be converted.");
    case 12:
    case 21:
    case 23:
    case 24:
    case 25:
        // These codes do not tell the cause, so the advice depends on the special mode recorded
        // for the item: turn that mode off and try again. Without such a mode the general text is
        // used.
        switch (item->GetTranscodingFeatures()) {
        case TranscodingFeatureNvidia:
            return WithSupport(QObject::tr("Sorry, an unknown conversion error has occurred. Try disabling NVIDIA GPU "
                                           "acceleration or updating your NVIDIA driver. If you continue to receive "
                                           "this error, please contact "),
                               ".");
        case TranscodingFeatureIntel:
            // The entity &reg; works because the message is shown as HTML; it must stay outside
            // any escaping.
            return WithSupport(QObject::tr("Sorry, an unknown conversion error has occurred. Try disabling Intel&reg; HD "
                                           "Graphics acceleration. If you continue to receive this error, please "
                                           "contact "),
                               ".");
        case TranscodingFeatureNoReencoding:
            return WithSupport(QObject::tr("Conversion error. Please uncheck the \"Enable Quickpass conversion\" option in "
                                           "Preferences and try again. If you continue to see this error, contact "),
                               ".");
        default: return GeneralErrorText();
        }
    case 15: break;
    case 22:
        // The link is added after the one placeholder is filled: a % in the volume name stays as
        // it is, and a link without an address has no place for the style.
        return WithSupport(QObject::tr("Conversion error. The files could not be converted because there is not enough disk "
                                       "space on drive %1. If you need assistance, please contact ")
                               .arg(VolumeName(item->GetOutputPath().toQString()).toHtmlEscaped()),
                           ".");
    case 26: return QObject::tr("Sorry, this file is copyright protected and cannot be converted.");
    case 27:
        return QObject::tr("The specified files cannot be joined, as some files are missing a video stream. Please make "
                           "sure that all files contain a video stream or select an audio preset.");
    case 28: return MissingAudioForJoinText();
    case 29:
        return QObject::tr("Can't join files with multiple audio tracks. Please select one audio track for each file. If "
                           "you have audio tracks in different languages, check that the language matches for each "
                           "file.");
    case 30: return QObject::tr("Files without a video stream cannot be joined into a video format.");
    case 31: return QObject::tr("Files without an audio stream cannot be joined into an audio format.");
    case 32: return QObject::tr("Please select two or more files for joining");
    case 33: return QObject::tr("Can not create output file");
    case 34:
        return QObject::tr("Your system does not have enough memory to convert this file. To free up available memory, "
                           "close other programs that you aren't using, choose a lower resolution, or try converting "
                           "fewer files at a time.");
    case 36:
    // The path is shown with native separators and escaped, because a file name may contain
    // characters such as & that HTML would interpret.
    case 37:
        // A file the conversion reads besides the source (subtitles drawn in) is named: the
        // source itself may be fine.
        if (!error.GetFilePath().empty())
            return QObject::tr("The file \"%1\" is empty, damaged or missing.")
                .arg(QDir::toNativeSeparators(QString::fromStdString(error.GetFilePath())).toHtmlEscaped());
        return QObject::tr("The input file is corrupted or missing from the specified location.");
    default:
        // A failure the table does not name still tells the user something.
        return GeneralErrorText();
    }
    // Codes 8 (other codecs) and 15.
    if (codec == Conf::IFormatCodecVideo::CODEC_ID_MPEG1VIDEO || codec == Conf::IFormatCodecVideo::CODEC_ID_MPEG2VIDEO)
        return QObject::tr("MPEG-1 and MPEG-2 codecs do not support resolutions above 3840x2160. Please select a lower "
                           "resolution or a different format.");
    // Reached with any codec other than MPEG-1 or MPEG-2, where no particular limit can be named.
    return ResolutionText();
}

// Finds a preset that cannot work with the item's streams, without waiting for a conversion to
// fail. Items still being analyzed or not valid for transcoding get no message here. The texts
// repeat those of codes 7 and 1 in GetTranscodingErrorMessage.
QString TranscoderModelGuiErrorReporter::GetPresetMismatchMessage(const std::shared_ptr<const DataItem>& item)
{
    if (!item || item->GetStatus() == DataItemStatusAnalyzing || !item->IsValidForTranscoding())
        return {};
    const auto preset = item->GetPreset();
    // Must come before the image test below, which dereferences the preset.
    if (!preset)
        return {};
    if (Conf::IsAudioOnlyPreset(preset) && item->GetAudioStreamsInfo().empty())
        return QObject::tr("Conversion error. Sorry, you cannot convert file without audio stream to audio format.");
    if (Conf::Utils::IsImagePreset(*preset) && item->GetVideoStreamsInfo().empty())
        return QObject::tr("Conversion error. Audio files cannot be converted into image formats.");
    return {};
}

// Reports a join in which some parts have sound and others have none. If all parts have sound, or
// none has, there is no mismatch and the result is empty.
QString TranscoderModelGuiErrorReporter::GetJoinMismatchMessage(const std::shared_ptr<const DataItem>& joined,
                                                                const std::vector<std::shared_ptr<DataItem>>& parts)
{
    const auto preset = joined ? joined->GetPreset() : nullptr;
    // The order matters: the null test protects the dereference in the last condition. Audio-only
    // and image presets are left out, as is a list of fewer than two entries; null entries count
    // towards that size, though the loop skips them.
    if (!preset || parts.size() < 2 || Conf::IsAudioOnlyPreset(preset) || Conf::Utils::IsImagePreset(*preset))
        return {};
    bool withSound = false, withoutSound = false;
    // Only enabled audio streams count, so a file whose sound is switched off is treated as
    // silent. With parts having 1, 0 and 2 enabled streams both flags end up set and the message
    // is returned; with 0, 0 and 0 only withoutSound is set and the result is empty.
    for (const auto& part : parts) {
        if (!part)
            continue;
        (part->GetEnabledAudioStreamsInfo().empty() ? withoutSound : withSound) = true;
    }
    // The conversion refuses such a join (the sound of one part would have nothing beside it).
    return withSound && withoutSound ? MissingAudioForJoinText() : QString();
}

// Gives the display name of the volume that holds the path, or an empty string for an empty path
// or a volume that cannot be determined.
QString TranscoderModelGuiErrorReporter::VolumeName(const QString& path)
{
    if (path.isEmpty())
        return {};
    // The output itself may not exist yet, nor its folder.
    QFileInfo at(QFileInfo(path).absolutePath());
    // Climbs to the nearest existing folder, because storage information needs a path that exists.
    // For /media/usb/new/out.mp4 with only /media/usb present, it starts at /media/usb/new and
    // stops one step up. The root test and the comparison with the parent path end the loop when
    // there is nothing higher, for example when a drive is absent.
    while (!at.exists() && !at.isRoot() && at.absoluteFilePath() != at.absolutePath())
        at = QFileInfo(at.absolutePath());
    const QStorageInfo storage(at.absoluteFilePath());
    return storage.isValid() ? storage.displayName() : QString();
}

}  // namespace Tavrin
