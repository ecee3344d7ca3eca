/*
 * Answers a media list's questions about one item, addressed by its uid, and applies the edits the
 * list sends back. GetData and SetData pick a getter or setter by role, and these work on the item
 * looked up in the constructor or in Update. Resolution, bitrate and codec texts share one path:
 * stream descriptions are gathered from the source or from the engine's output codecs, merged into
 * one and turned into text, with an invalid QVariant for unknown. Stream labels come from a cache
 * that FillStreamsInfo must fill first and FlushLocaleCaches rebuilds.
 */
#include "src/Applications/Ostrane/MediaFileDataHelper.h"

#include "Transcoder/StreamCopy.h"

#include "src/Applications/Ostrane/Errors/TranscoderModelGuiErrorReporter.h"

#include "Transcoder/ModelItemWithStreams.h"
#include "src/Applications/Ostrane/QualityEditor/ItemQuality.h"
#include "Conf/FormatSupport.h"
#include "Conf/IDataHelper.h"
#include "Conf/IFormatCodecAudio.h"
#include "Conf/IFormatCodecVideo.h"
#include "Conf/IFormatFile.h"
#include "Conf/LayoutRecord.h"
#include "CoreManager/CoreManager.h"
#include "Core/DomainLocalizationManager.h"
#include "GuiUtil/Formats.h"
#include "Proc/Settings/SettingsFilterAudioVolume.h"
#include "Proc/Settings/SettingsFilterCutController.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/TranscoderModel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QSet>

#include <glog/logging.h>

#include <cstring>
#include <map>
#include <mutex>
#include <utility>

namespace Tavrin {

// Qt finds the types of queued or string-based signal arguments by name, so each is registered
// under the spelling used there. Every helper's constructor calls this; call_once makes the
// repeats cost nothing and holds back a second thread until the first has finished.
void RegisterMediaListMetaTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<MediaFileItemStates>("Tavrin::MediaFileItemStates");
        qRegisterMetaType<MediaFileItemPreviewType>("Tavrin::MediaFileItemPreviewType");
        qRegisterMetaType<DataItemStatus>("Tavrin::DataItemStatus");
        qRegisterMetaType<TranscodingFeatures>("Tavrin::TranscodingFeatures");
        qRegisterMetaType<Proc::ProcessingError>("Tavrin::Proc::ProcessingError");
        qRegisterMetaType<SizePair>("Tavrin::SizePair");
        qRegisterMetaType<AudioStreamsChoice>("Tavrin::AudioStreamsChoice");
        qRegisterMetaType<SubtitlesChoice>("Tavrin::SubtitlesChoice");
        qRegisterMetaType<BitrateChoice>("Tavrin::BitrateChoice");
        qRegisterMetaType<std::string>("std::string");
        // One C++ type goes in under two names, since the lookup is by spelling and not by the
        // type behind it.
        qRegisterMetaType<std::set<std::string>>("std::set<GUIEffectId>");
        qRegisterMetaType<std::set<std::string>>("std::set<std::string>");
        qRegisterMetaType<std::vector<std::string>>("std::vector<std::string>");
        qRegisterMetaType<uint32_t>("uint32_t");
        qRegisterMetaType<size_t>("size_t");
        qRegisterMetaType<QVector<int>>("QVector<int>");
        qRegisterMetaType<QVector<uint32_t>>("QVector<uint32_t>");
    });
}

namespace {

// The length is passed on, so a null byte inside the string does not cut it short.
QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// The context is fixed to "QObject", so a text is found only if the catalogue holds it there;
// without a translation it comes back unchanged.
QString Tr(const char* text) { return QCoreApplication::translate("QObject", text); }

// Merges every description onto an empty one of T, in order.
template <class T>
std::shared_ptr<T> Merge(const std::vector<Core::Property>& descriptions)
{
    // Null stands for both failures, a Create that throws and one that returns nothing, so callers
    // test the result before reading from it.
    std::shared_ptr<T> merged;
    try {
        merged = T::Create();
    } catch (const std::exception& e) {
        LOG(WARNING) << "Cannot create a codec description: " << e.what();
        return nullptr;
    }
    if (!merged)
        return nullptr;
    for (const auto& d : descriptions)
        merged->GetProperty().Merge(d);
    return merged;
}

// Streams without a description are left out, so the result can be shorter than the input and its
// positions do not match stream positions. An empty result makes the text functions below answer
// unknown.
std::vector<Core::Property> SourceDescriptions(const std::vector<ModelStreamInfo>& streams)
{
    std::vector<Core::Property> out;
    for (const auto& s : streams)
        if (s.formatCodec)
            out.push_back(s.formatCodec->GetProperty());
    return out;
}

// The engine's descriptions of what the output streams will be, of one media type
// (1 video, 2 audio).
std::vector<Core::Property> OutputDescriptions(DataItem& item, int mediaType)
{
    std::vector<Core::Property> out;
    // Without a stream model there is nothing to ask the engine for, and the empty list reads as
    // unknown further on.
    const auto model = item.GetModelItemWithStreams();
    if (!model)
        return out;
    for (const auto& codec : model->GetOutputCodecs(item.GetTrimmedPreset(), true))
        if (codec && Proc::ModelItem::MediaTypeOf(*codec) == mediaType)
            out.push_back(codec->GetProperty());
    return out;
}

// Reads a number whether it is stored as an integer or as a double, whose fraction is dropped:
// 1920.5 gives 1920. A missing child and one of another type, such as a string, both give nullopt,
// so callers need only one test.
std::optional<std::int64_t> Int64Child(const Core::Property& p, const std::string& name)
{
    const auto* c = p.FindChild(name);
    if (!c)
        return std::nullopt;
    switch (c->GetValueType()) {
    case Core::Property::ValueType::Int64: return c->GetInt64();
    case Core::Property::ValueType::Double: return static_cast<std::int64_t>(c->GetDouble());
    default: return std::nullopt;
    }
}

// Both sides must be present and positive, otherwise the answer is an invalid QVariant rather than
// half a size. A width of 1920 and a height of 1080 give "1920x1080".
QVariant ResolutionText(const std::vector<Core::Property>& descriptions)
{
    if (descriptions.empty())
        return {};
    auto merged = Merge<Conf::IFormatCodecVideo>(descriptions);
    if (!merged)
        return {};
    const auto w = Int64Child(merged->GetProperty(), Conf::IFormatCodecVideo::TAG_WIDTH);
    const auto h = Int64Child(merged->GetProperty(), Conf::IFormatCodecVideo::TAG_HEIGHT);
    if (!w || !h || *w <= 0 || *h <= 0)
        return {};
    return QStringLiteral("%1x%2").arg(*w).arg(*h);
}

// T chooses the video or audio description to merge into. A rate of zero or less counts as unknown
// and gives an invalid QVariant, which the bitrate getters test with isValid before they fall back
// to something else.
template <class T>
QVariant BitrateText(const std::vector<Core::Property>& descriptions)
{
    if (descriptions.empty())
        return {};
    auto merged = Merge<T>(descriptions);
    if (!merged)
        return {};
    const auto bitrate = Int64Child(merged->GetProperty(), Conf::IFormatCodec::TAG_BITRATE);
    if (!bitrate || *bitrate <= 0)
        return {};
    return Util::FormatBitrate(*bitrate);
}

// The automatic codec id names no actual codec, so it is answered as unknown, just like an empty
// id.
template <class T>
QVariant CodecNameText(const std::vector<Core::Property>& descriptions)
{
    if (descriptions.empty())
        return {};
    auto merged = Merge<T>(descriptions);
    if (!merged)
        return {};
    const std::string id = merged->GetCodecId();
    if (id.empty() || id == Conf::IFormatCodec::CODEC_ID_AUTO)
        return {};
    return FormatCodecName(id);
}

// Stops at the first entry whose settings are not empty. Null streams and entries without settings
// count as no effect.
bool HasAppliedEffect(const std::vector<Proc::SettingsEditStream::SP>& streams)
{
    for (const auto& stream : streams) {
        if (!stream)
            continue;
        for (const auto& entry : stream->GetEntries())
            if (entry.settings && !entry.settings->IsEmpty())
                return true;
    }
    return false;
}

// The cast gives null both when the item has no such settings and when they are of another type,
// and either way the cut counts as off.
bool IsCutEnabled(const DataItem& item)
{
    auto cut = std::dynamic_pointer_cast<Proc::SettingsFilterCutController>(
        item.GetItemSettings(Proc::SettingsFilterCutController::CLASS_ID));
    return cut && cut->IsEnabled();
}

// Builds the set of a group at its first use and keeps it. The returned reference stays valid when
// other groups are added later, because std::map does not move its elements. A group that yields
// no extensions is asked for again on the next call.
const QSet<QString>& ExtensionSet(const std::string& group)
{
    static std::map<std::string, QSet<QString>> sets;
    auto& set = sets[group];
    if (set.isEmpty())
        for (const auto& ext : Conf::GetSupportedFormatExtensions(group))
            set.insert(FromUtf8(ext));
    return set;
}

// SetOutputFileName joins the name to the current output folder, so a slash or a dot name would
// lead to another folder, and a null character cannot be part of a path. "clip.mp4" passes;
// "a/clip.mp4", ".." and a name of blanks do not.
bool IsValidFileName(const QString& name)
{
    return !name.trimmed().isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

}  // namespace

QString FormatLayout(const std::string& layout)
{
    return FromUtf8(Core::GetLocalizationManagerForDomain(Core::CoreManager::MESSAGE_DOMAIN).Translate(layout));
}

QString FormatCodecName(const std::string& codecId)
{
    const std::string text = Core::GetLocalizationManagerForDomain(Core::CoreManager::MESSAGE_DOMAIN).Translate(codecId);
    // A text that comes back equal to the id means there is no display name for it, and the id
    // itself is shown in capitals: "xyz" without a translation becomes "XYZ".
    return text != codecId ? FromUtf8(text) : FromUtf8(codecId).toUpper();
}

QString FormatLanguage(const std::string& code) { return Util::LanguageName(code); }

QString SourceNotReadableMessage()
{
    // The context is the error reporter's, not this class's, so the translation has to be looked
    // for among that class's messages.
    return QCoreApplication::translate("TranscoderModelGuiErrorReporter",
                                       "The file cannot be read: you have no permission to open it. Check its permissions "
                                       "and add it again.");
}

QString SourceNotFoundMessage()
{
    return QCoreApplication::translate("TranscoderModelGuiErrorReporter",
                                       "The file was not found. It may have been moved, renamed or deleted.");
}

// A uid of 0 stands for no item and skips the lookup. A lookup can also leave the item null, so
// each getter and setter that uses it tests it first. The model is kept as a bare pointer and must
// outlive the helper.
MediaFileDataHelper::MediaFileDataHelper(std::uint32_t uid, TranscoderModel& model,
                                         boost::intrusive_ptr<const ClientAPI::PresetStorage> presetStorage)
    : m_uid(uid), m_model(&model), m_presetStorage(std::move(presetStorage))
{
    RegisterMediaListMetaTypes();
    if (m_uid != 0)
        m_item = m_model->GetItemByUid(m_uid);
}

MediaFileDataHelper::~MediaFileDataHelper() = default;

// Looks the item up again by uid. The preview and the stream labels already cached are kept, so
// they can still show what was read before the call.
void MediaFileDataHelper::Update()
{
    if (m_uid != 0)
        m_item = m_model->GetItemByUid(m_uid);
}

// The uid is answered even when the item is null. A role without a case gives an invalid QVariant.
QVariant MediaFileDataHelper::GetData(int role) const
{
    switch (role) {
    case ItemUidRole: return QVariant::fromValue(static_cast<uint>(m_uid));
    case TitleRole: return GetTitle();
    case DurationRole: return GetDuration();
    case InputSizeRole: return GetInputSize();
    case PreviewTypeRole: return GetPreviewType();
    case PreviewRole: return GetPreview();
    case HasVideoEffectsRole: return HasVideoEffects();
    case HasAudioEffectsRole: return HasAudioEffects();
    case StatusRole: return GetStatus();
    case ProgressRole: return GetProgress();
    case AccelerationRole: return GetAcceleration();
    case OutputSizeRole: return GetOutputSize();
    case OutputSizeAdjustableRole: return IsOutputSizeAdjustable();
    case BitrateQualityRole: return GetBitrateQuality();
    case InputContainerNameRole: return GetInputContainerName();
    case OutputContainerNameRole: return GetOutputContainerName();
    case VideoStreamListRole: return GetVideoStreamList();
    case AudioStreamListRole: return GetAudioStreamList();
    case ErrorMessageRole: return GetErrorMessage();
    case AutoConversionRole: return GetAutoConversion();
    case ProcessingErrorRole: return GetProcessingError();
    case LowVolumeRole: return HasLowVolume();
    case SubtitleManagerRole: return GetSubtitleManager();
    case ItemSelectedRole: return IsItemSelected();
    case InputResolutionRole: return GetInputItemResolution();
    case OutputResolutionRole: return GetOutputItemResolution();
    case InputBitrateRole: return GetInputItemBitrate();
    case OutputBitrateRole: return GetOutputItemBitrate();
    case InputCodecNameRole: return GetInputItemCodecName();
    case OutputCodecNameRole: return GetOutputItemCodecName();
    case OutputFileNameRole: return GetOutputFileName();
    case SelectedAudioStreamsRole: return GetSelectedAudioStreams();
    case AudioStreamsLimitRole: return GetLimitOfAudioStreamsForCurrentPreset();
    case CompatibleStreamsCountRole: return HasCompatibleStreamsCount();
    case PresetMismatchRole: return TranscoderModelGuiErrorReporter::GetPresetMismatchMessage(m_item);
    case CopyRefusalRole: return GetCopyRefusal();
    case OutputAudioStreamListRole: return GetOutputAudioStreamList();
    default: return {};
    }
}

// The result tells whether the edit was accepted; a role that cannot be written gives false. The
// two flush and update roles ignore the value.
bool MediaFileDataHelper::SetData(int role, const QVariant& value)
{
    switch (role) {
    case ItemSelectedRole: return SetItemSelected(value);
    case OutputFileNameRole: return SetOutputFileName(value);
    case SelectedAudioStreamsRole: return SetSelectedAudioStreams(value);
    case FlushLocaleCachesRole: return FlushLocaleCaches();
    case UpdateSubtitlesSettingsRole: return UpdateSubtitlesSettings();
    case ApplySubtitlesToAllRole: return ApplySubtitlesToAllItems(value);
    case ApplyBitrateToAllRole: return ApplyBitrateToAllItems(value);
    default: return false;
    }
}

QVariant MediaFileDataHelper::GetTitle() const
{
    if (!m_item)
        return {};
    return FromUtf8(m_item->GetTitle());
}

QVariant MediaFileDataHelper::GetDuration() const
{
    if (!m_item)
        return {};
    return QVariant::fromValue<qlonglong>(m_item->GetDestinationDuration(false));
}

QVariant MediaFileDataHelper::GetInputSize() const
{
    if (!m_item)
        return {};
    return QVariant::fromValue<qlonglong>(m_item->GetSourceFileSize());
}

QVariant MediaFileDataHelper::GetPreviewType() const
{
    if (!m_item)
        return QVariant::fromValue(NoPreview);
    if (m_item->HasPreviewFrame())
        return QVariant::fromValue(FramePreview);
    // The title has no extension: the kind comes from the source file's name.
    const QString suffix = QFileInfo(m_item->GetSourcePath().toQString()).suffix().toLower();
    // The suffix was lowered first, so "CLIP.MP4" is looked up as "mp4". Video is tried before
    // audio, so an extension listed in both groups gets the video icon.
    if (ExtensionSet(Conf::IFormatFile::GROUP_ALL_VIDEO).contains(suffix))
        return QVariant::fromValue(VideoIcon);
    if (ExtensionSet(Conf::IFormatFile::GROUP_ALL_AUDIO).contains(suffix))
        return QVariant::fromValue(AudioIcon);
    return QVariant::fromValue(OtherIcon);
}

QVariant MediaFileDataHelper::GetPreview() const
{
    if (!m_item)
        return {};
    // The picture is converted once and kept. As long as it is null, because there was no frame
    // yet or it was refused, each call asks the item again.
    if (m_preview.isNull()) {
        const PreviewFrame frame = m_item->GetPreviewFrame();
        // Four bytes for each RGBA pixel. The factor is a size_t so that the product is worked out
        // in that width: a frame 320 pixels wide needs 1280 bytes a row.
        const std::size_t rowBytes = std::size_t{4} * frame.width;
        // A negative stride marks rows stored from the bottom up; only its size matters for the
        // length check. The value is widened before its sign is dropped, because the lowest value
        // of a narrower type has no positive counterpart.
        const std::size_t stride = static_cast<std::size_t>(std::abs(static_cast<long long>(frame.stride)));
        // Copied row by row with the frame's own stride; a frame whose buffer is shorter
        // than its rows say is refused rather than read past its end.
        if (!frame.IsEmpty() && stride >= rowBytes && frame.pixels.size() >= stride * frame.height) {
            QImage image(static_cast<int>(frame.width), static_cast<int>(frame.height), QImage::Format_RGBA8888);
            for (std::uint32_t y = 0; y < frame.height; ++y) {
                const std::size_t row = frame.stride < 0 ? frame.height - 1 - y : y;
                // Only the visible bytes are copied, which leaves out any padding at the end of a
                // source row. The target comes from scanLine, since QImage lays out its lines by
                // its own rule.
                std::memcpy(image.scanLine(static_cast<int>(y)), frame.pixels.data() + row * stride, rowBytes);
            }
            m_preview = QPixmap::fromImage(std::move(image));
        } else if (!frame.IsEmpty()) {
            LOG(WARNING) << "Preview frame of item " << m_uid << " does not match its size; not shown";
        }
    }
    return m_preview;
}

QVariant MediaFileDataHelper::HasVideoEffects() const
{
    if (!m_item)
        return {};
    // An enabled cut counts as an effect here and in HasAudioEffects alike, even when no stream
    // has settings of its own.
    return HasAppliedEffect(m_item->GetVideoEditStreams()) || IsCutEnabled(*m_item);
}

QVariant MediaFileDataHelper::HasAudioEffects() const
{
    if (!m_item)
        return {};
    return HasAppliedEffect(m_item->GetAudioEditStreams()) || IsCutEnabled(*m_item);
}

QVariant MediaFileDataHelper::GetStatus() const
{
    if (!m_item)
        return {};
    return QVariant::fromValue(m_item->GetStatus());
}

QVariant MediaFileDataHelper::GetProgress() const
{
    if (!m_item)
        return {};
    return m_item->GetProgress();
}

// Tells why a finished item was converted although lossless conversion is on. An empty string,
// also given for a null item, means there is nothing to explain.
QVariant MediaFileDataHelper::GetCopyRefusal() const
{
    if (!m_item || m_item->GetStatus() != DataItemStatusFinished || !m_model->IsLosslessConversionEnabled()
        || m_item->GetUsedAcceleration() == 1)
        return QString();
    const TrimmedPreset preset = m_item->GetTrimmedPreset();
    std::vector<std::shared_ptr<DataItem>> parts{m_item};
    // The joined item is judged by its parts. Differing formats settle the answer at once;
    // otherwise each part is checked against the joined item's preset, not against its own.
    if (m_uid == m_model->GetJoinedItemUid()) {
        if (!m_model->AreAllInputFormatsEqual())
            return QCoreApplication::translate("DataItemWidget", "Converted, not copied: the joined files differ in format");
        parts = m_model->GetJoinParts();
    }
    // The first part with a reason supplies the message and the rest are not asked. A null part
    // counts as having no reason.
    for (const auto& part : parts)
        if (const std::string why = part ? CopyRefusal(*part, preset) : std::string(); !why.empty())
            return QCoreApplication::translate("DataItemWidget", "Converted, not copied: %1").arg(QString::fromStdString(why));
    return QString();
}

QVariant MediaFileDataHelper::GetAcceleration() const
{
    if (!m_item)
        return {};
    return QVariant::fromValue(static_cast<TranscodingFeatures>(m_item->GetTranscodingFeatures()));
}

QVariant MediaFileDataHelper::GetOutputFileName() const
{
    if (!m_item)
        return {};
    return FromUtf8(m_item->GetOutputPath().filename().utf8string());
}

namespace {

// The estimated bytes of one source converted with the preset, as (low, high); a size that
// follows no rate is a guess with no lower bound.
SizePair EstimatedOutputBytes(DataItem& source, const TrimmedPreset& preset)
{
    // The output bitrate range over the output's duration, in bytes.
    const double d = static_cast<double>(source.GetDestinationDuration(true));
    const auto model = source.GetModelItemWithStreams();
    // The zero low bound makes a joined total that includes this source approximate.
    if (!model)
        return SizePair(0, 0);
    const auto [rLow, rHigh] = model->EstimateBitrate(preset, false, source.IsTranscodingFeaturesEstimated(), d);
    auto bytes = [d](std::int64_t bitrate) {
        // The duration is in microseconds and the rate in bits per second. For 8000000 bit/s over
        // 60000000 us, that is 8000000 * 60 * 0.125 = 60000000 bytes.
        const double b = static_cast<double>(bitrate) * (d / 1000000) * 0.125;
        // Turning a negative double into an unsigned integer is undefined, so anything not above
        // zero becomes 0 first.
        return b > 0 ? static_cast<qulonglong>(b) : qulonglong{0};
    };
    if (!model->HasRateToEstimateFrom(preset))
        return SizePair(0, bytes(rHigh));
    return SizePair(bytes(rLow), bytes(rHigh));
}

}  // namespace

QVariant MediaFileDataHelper::GetOutputSize() const
{
    if (!m_item)
        return {};
    // A predicted size takes the place of any estimate, for the joined item too. Equal ends tell
    // the receiver that it is one figure and not a range.
    if (m_item->IsPredictedSizeSet()) {
        const qulonglong predicted = m_item->GetPredictedSize();
        return QVariant::fromValue(SizePair(predicted, predicted));
    }
    if (m_uid == m_model->GetJoinedItemUid())
        return QVariant::fromValue(GetJoinedOutputSize());
    // A size that follows no rate is a guess with no lower bound: the row tells it as unknown,
    // totals as approximate.
    return QVariant::fromValue(EstimatedOutputBytes(*m_item, m_item->GetTrimmedPreset()));
}

// The joined item has no source of its own: its output is its parts converted with its
// preset, one after the other, as the runner writes them.
SizePair MediaFileDataHelper::GetJoinedOutputSize() const
{
    TrimmedPreset preset = m_item->GetTrimmedPreset();
    const auto parts = m_model->GetJoinParts();
    // The joined item may have no preset yet; the first part's then stands in for it, so that all
    // parts are estimated with one preset.
    if (preset.IsEmpty() && !parts.empty())
        preset = parts.front()->GetTrimmedPreset();
    // A part alone may be copied where the join is not (its parts differ in format): its
    // copy's size is then no measure of the join's, which is told as approximate.
    const bool joinCopies = m_model->IsLosslessConversionEnabled() && m_model->AreAllInputFormatsEqual();
    SizePair total(0, 0);
    bool approximate = false;
    for (const auto& part : parts) {
        // Each part is estimated with the join's preset, whatever its own preset says. With no
        // parts at all the total stays (0, 0).
        const SizePair size = EstimatedOutputBytes(*part, preset);
        total.first += size.first;
        total.second += size.second;
        const auto model = part->GetModelItemWithStreams();
        approximate = approximate || size.first == 0 || (!joinCopies && model && model->IsCopiedWith(preset));
    }
    // One part without a low bound takes it from the whole sum: parts of (10, 12) and (0, 5) add
    // up to (10, 17) and are told as (0, 17).
    if (approximate)
        total.first = 0;
    return total;
}

QVariant MediaFileDataHelper::IsOutputSizeAdjustable() const
{
    if (!m_item)
        return {};
    const std::string container = m_item->GetOutputContainerId();
    // These two are ruled out whatever their preset or streams are, before the tests that depend
    // on the editor.
    if (m_uid == m_model->GetJoinedItemUid() || container == Conf::IFormatFile::FORMAT_GIF)
        return false;
    // A picture's size follows the quality its own editor sets; without that editor (a
    // picture preset with nothing to draw it from) there is nothing to adjust.
    if (Conf::IsImageContainer(container) &&
        (m_item->GetVideoStreamsInfo().empty() ||
         Converter::GetQualityEditorKind(*m_model, m_uid) != Converter::ImageQualityEditor))
        return false;
    // An item set to convert automatically is not adjustable by hand.
    return !m_model->GetAutoConvertFlag(m_uid);
}

QVariant MediaFileDataHelper::GetBitrateQuality() const
{
    if (!m_item)
        return {};
    return static_cast<int>(Converter::GetItemQuality(*m_model, m_uid));
}

QVariant MediaFileDataHelper::GetInputContainerName() const
{
    if (!m_item)
        return {};
    return FromUtf8(m_item->GetSourceContainerId());
}

QVariant MediaFileDataHelper::GetOutputContainerName() const
{
    if (!m_item)
        return {};
    return FromUtf8(m_item->GetOutputContainerId());
}

QVariant MediaFileDataHelper::GetErrorMessage() const
{
    if (!m_item)
        return {};
    // A file that is gone is told as such, not as one that cannot be read.
    const auto status = m_item->GetStatus();
    // Only these two statuses lead to a look at the disk. Existence is tested before opening,
    // because opening a missing file fails as well and would be reported as a lack of permission.
    if (status == DataItemStatusCannotOpen || status == DataItemStatusDamaged) {
        const QFileInfo source(FromUtf8(m_item->GetSourcePath().utf8string()));
        if (!source.exists())
            return SourceNotFoundMessage();
        // Nor is one the user may not read told as damaged.
        if (!QFile(source.filePath()).open(QIODevice::ReadOnly))
            return SourceNotReadableMessage();
    }
    return TranscoderModelGuiErrorReporter::GetErrorMessage(m_item);
}

QVariant MediaFileDataHelper::GetAutoConversion() const
{
    if (!m_item)
        return {};
    return m_model->GetAutoConvertFlag(m_uid);
}

QVariant MediaFileDataHelper::GetProcessingError() const
{
    if (!m_item)
        return {};
    return 0;
}

QVariant MediaFileDataHelper::HasLowVolume() const
{
    if (!m_item)
        return {};
    // Starts from the item's own flag. Normalizing on one audio stream is enough to clear it for
    // the whole item, while other volume settings leave it as it is.
    bool low = m_item->IsLowVolume();
    for (const auto& stream : m_item->GetAudioEditStreams()) {
        if (!stream)
            continue;
        auto volume = std::dynamic_pointer_cast<Proc::SettingsFilterAudioVolume>(
            stream->GetSettings(Proc::IFilterAudioVolume::CLASS_ID, {}));
        if (volume && volume->GetNormalize())
            low = false;
    }
    return low;
}

QVariant MediaFileDataHelper::GetSubtitleManager() const
{
    if (!m_item)
        return {};
    const std::string container = m_item->GetOutputContainerId();
    // Picture and audio outputs get no subtitle manager. For other outputs the variant carries a
    // bare pointer, which does not keep the manager alive.
    if (Conf::IsImageContainer(container) || Conf::IsAudioContainer(container))
        return {};
    return QVariant::fromValue(m_item->GetSubtitlesManager());
}

QVariant MediaFileDataHelper::IsItemSelected() const
{
    if (!m_item)
        return {};
    return m_item->IsChecked();
}

QVariant MediaFileDataHelper::GetInputItemResolution() const
{
    if (!m_item)
        return {};
    const auto video = m_item->GetVideoStreamsInfo();
    if (video.empty())
        return {};
    return ResolutionText(SourceDescriptions(video));
}

QVariant MediaFileDataHelper::GetOutputItemResolution() const
{
    // Tested before the engine is asked for its output codecs, so a preset without video costs no
    // such query.
    if (!m_item || !m_item->GetTrimmedPreset().HasVideo())
        return {};
    return ResolutionText(OutputDescriptions(*m_item, 1));
}

// For a source with video the video rate alone is the answer, even when it is unknown; the audio
// rate is not put in its place. Audio is looked at only when there is no video stream.
QVariant MediaFileDataHelper::GetInputItemBitrate() const
{
    if (!m_item)
        return {};
    const auto video = m_item->GetVideoStreamsInfo();
    if (!video.empty())
        return BitrateText<Conf::IFormatCodecVideo>(SourceDescriptions(video));
    const auto audio = m_item->GetAudioStreamsInfo();
    if (audio.empty())
        return {};
    const QVariant stream = BitrateText<Conf::IFormatCodecAudio>(SourceDescriptions(audio));
    if (stream.isValid())
        return stream;
    // Matroska and Ogg store no stream bitrate: a file of sound alone is its sound's rate.
    const std::int64_t us = m_item->GetMediaInfo().durationUs;
    const auto bytes = static_cast<std::int64_t>(m_item->GetSourceFileSize());
    if (us <= 0 || bytes <= 0)
        return {};
    // Bytes become bits and microseconds become seconds: 5000000 bytes over 200000000 us give
    // 200000 bit/s. The division comes last, since integer division of the bits by the
    // microseconds would round 40000000 / 200000000 to 0. The size is that of the whole file, so
    // container data counts too.
    return Util::FormatBitrate(bytes * 8 * 1000000 / us);
}

QVariant MediaFileDataHelper::GetOutputItemBitrate() const
{
    if (!m_item)
        return {};
    const TrimmedPreset preset = m_item->GetTrimmedPreset();
    // A source without pictures gets no video stream: then the audio is what is written.
    if (preset.HasVideo()) {
        const QVariant video = BitrateText<Conf::IFormatCodecVideo>(OutputDescriptions(*m_item, 1));
        // When the source has video, an unknown video rate is returned as unknown. Falling through
        // would show the audio rate as if it were the video's.
        if (video.isValid() || !m_item->GetVideoStreamsInfo().empty())
            return video;
    }
    if (preset.HasAudio())
        return BitrateText<Conf::IFormatCodecAudio>(OutputDescriptions(*m_item, 2));
    return {};
}

// Video goes before audio, as in GetInputItemBitrate, and an unknown video codec is not replaced
// by the audio codec's name.
QVariant MediaFileDataHelper::GetInputItemCodecName() const
{
    if (!m_item)
        return {};
    const auto video = m_item->GetVideoStreamsInfo();
    if (!video.empty())
        return CodecNameText<Conf::IFormatCodecVideo>(SourceDescriptions(video));
    const auto audio = m_item->GetAudioStreamsInfo();
    if (!audio.empty())
        return CodecNameText<Conf::IFormatCodecAudio>(SourceDescriptions(audio));
    return {};
}

QVariant MediaFileDataHelper::GetOutputItemCodecName() const
{
    if (!m_item)
        return {};
    const TrimmedPreset preset = m_item->GetTrimmedPreset();
    // A source without pictures gets no video stream: then the audio is what is written.
    if (preset.HasVideo()) {
        const QVariant video = CodecNameText<Conf::IFormatCodecVideo>(OutputDescriptions(*m_item, 1));
        // Same rule as in GetOutputItemBitrate: audio speaks for the item only when no video name
        // was found and the source has no video stream.
        if (video.isValid() || !m_item->GetVideoStreamsInfo().empty())
            return video;
    }
    if (preset.HasAudio())
        return CodecNameText<Conf::IFormatCodecAudio>(OutputDescriptions(*m_item, 2));
    return {};
}

// Describes each source track as it will be written. When labels are given there is one for each
// source track, in source order, so their positions agree with those of GetSelectedAudioStreams,
// which walks the same list.
QVariant MediaFileDataHelper::GetOutputAudioStreamList() const
{
    if (!m_item)
        return {};
    const auto sources = m_item->GetAudioStreamsInfo();
    const TrimmedPreset preset = m_item->GetTrimmedPreset();
    // An output that writes no audio (an animated GIF, a picture) lists no track.
    if (!preset.HasAudio() || Conf::IsImageContainer(m_item->GetOutputContainerId()))
        return QStringList();
    const auto outputs = OutputDescriptions(*m_item, 2);
    const auto model = m_item->GetModelItemWithStreams();
    QStringList labels;
    // Nothing of the audio reaches the output as things stand, or it is copied as it is:
    // the source's own names.
    if (outputs.empty() || (model && model->IsCopiedWith(preset))) {
        for (const auto& s : sources)
            labels << GetLabelForAudioStream(s);
        return labels;
    }
    // Every track is written alike; an automatic codec or layout keeps the track's own.
    const Core::Property& written = outputs.front();
    // Two descriptions are used together: the preset's tells whether a value was asked for, the
    // engine's tells what that value turns out to be.
    const Core::Property asked = preset.GetAudioSettings();
    const auto* askedCodec = asked.FindChild(Conf::IFormatCodec::TAG_CODEC_ID);
    // The codec follows the track when the preset has no codec id, or one that is not a string, is
    // automatic or is empty. The type is tested first so that GetString is called only on a
    // string.
    const bool codecOfTrack = !askedCodec || askedCodec->GetValueType() != Core::Property::ValueType::String ||
                              askedCodec->GetString() == Conf::IFormatCodec::CODEC_ID_AUTO || askedCodec->GetString().empty();
    // Having the layout entry at all counts as asking for a layout; its value is not looked at
    // here.
    const bool layoutOfTrack = !asked.ChildExists(Conf::IFormatCodecAudio::TAG_LAYOUT);
    const auto* writtenCodec = written.FindChild(Conf::IFormatCodec::TAG_CODEC_ID);
    const std::int64_t bitrate = Int64Child(written, Conf::IFormatCodec::TAG_BITRATE).value_or(0);
    for (const auto& s : sources) {
        // Works on a copy, so language and stream id come from the track and the list of sources
        // stays unchanged. A preset that asks for a codec but no layout thus gives a label with
        // the new codec name and the track's own layout.
        ModelStreamInfo out = s;
        if (!codecOfTrack && writtenCodec && writtenCodec->GetValueType() == Core::Property::ValueType::String)
            out.codecId = writtenCodec->GetString();
        // Unlike codec and layout, the rate is replaced in every case; 0 stands for a rate the
        // engine does not tell.
        out.bitrate = bitrate;
        if (!layoutOfTrack) {
            // The label takes its layout from the audio description, so the written one is put in
            // its place. The tree is copied because it has to carry the audio tag as its name
            // before Create reads it, and the original is still needed for the next track.
            Core::Property tree = written;
            tree.SetName(Conf::IFormatCodecAudio::TAG_FORMAT_CODEC_AUDIO);
            out.audioCodec = Conf::IFormatCodecAudio::Create(tree);
        }
        labels << GetLabelForAudioStream(out);
    }
    return labels;
}

bool MediaFileDataHelper::SetItemSelected(const QVariant& value)
{
    if (!m_item)
        return false;
    // A variant that holds no boolean converts to false, so an invalid value clears the check mark
    // instead of being refused.
    m_item->SetChecked(value.toBool());
    return true;
}

// Changes the name within the current output folder. The steps go from the text to the path: check
// the name, join it to the folder, complete the extension, compare with the source, and only then
// tell the model, so a refusal leaves the old path in place.
bool MediaFileDataHelper::SetOutputFileName(const QVariant& value)
{
    if (!m_item || !value.isValid())
        return false;
    const QString name = value.toString();
    if (!IsValidFileName(name)) {
        LOG(WARNING) << "Output name refused for item " << m_uid << ": not one file name";
        return false;
    }
    const ioPath current = m_item->GetOutputPath();
    if (current.empty())
        return false;
    ioPath target = current.parent_path() / ioPath(name.toUtf8().toStdString());
    // A name without an extension takes over the current one: with "a.mp4" as the output,
    // "holiday" becomes "holiday.mp4" while "holiday.mkv" stays. A dot within the name counts, so
    // "part.1" is left as it is.
    if (target.extension().empty()) {
        const std::string ext = current.extension().utf8string();
        target = ioPath(target.utf8string() + ext);
    }
    // Keeps the output from being written over its own source. The paths are compared as
    // normalized text, so "x/../a.mp4" equals "a.mp4", but the disk is not asked and a link to the
    // source is not recognized.
    if (target.lexically_normal() == m_item->GetSourcePath().lexically_normal()) {
        LOG(WARNING) << "Output name refused for item " << m_uid << ": it names the source file";
        return false;
    }
    m_model->UpdateDestFilePathForItem(m_uid, target);
    return true;
}

bool MediaFileDataHelper::UpdateSubtitlesSettings()
{
    if (!m_item)
        return false;
    // The settings are renewed before the notification, so whoever reads the item in response sees
    // the new ones.
    m_item->UpdateSubtitlesSettings();
    m_model->NotifyItemChanged(m_uid);
    return true;
}

// --- streams ---

QString MediaFileDataHelper::GetLabelForVideoStream(const ModelStreamInfo& stream)
{
    // Without a description, or with a side missing from it, the label shows 0 for that side.
    qlonglong w = 0;
    qlonglong h = 0;
    if (stream.videoCodec) {
        w = Int64Child(stream.videoCodec->GetProperty(), Conf::IFormatCodecVideo::TAG_WIDTH).value_or(0);
        h = Int64Child(stream.videoCodec->GetProperty(), Conf::IFormatCodecVideo::TAG_HEIGHT).value_or(0);
    }
    // The final simplified closes the gap that an empty part leaves between two spaces.
    return QStringLiteral("%1 %2x%3 %4")
        .arg(FormatCodecName(stream.codecId))
        .arg(w)
        .arg(h)
        .arg(Util::FormatBitrate(stream.bitrate))
        .simplified();
}

QString MediaFileDataHelper::GetLabelForAudioStream(const ModelStreamInfo& stream)
{
    const QString layout =
        stream.audioCodec ? FormatLayout(Conf::LayoutRecord::Find(stream.audioCodec->GetChannelLayout()).name) : QString();
    // The texts go in through one call with several arguments, which fills all places in a single
    // pass, so a percent sign and digit inside one of them is not taken for a place. An unknown or
    // missing layout becomes an empty part, and simplified removes the space left at the end.
    return QStringLiteral("%1 %2 %3 %4")
        .arg(FormatLanguage(stream.language), FormatCodecName(stream.codecId), Util::FormatBitrate(stream.bitrate),
             layout == QLatin1String("unknown") ? QString() : layout)
        .simplified();
}

// The entry for no stream comes last, so the list is never empty and label positions equal stream
// positions. With two streams, 0 and 1 are the streams and 2 is the entry for none.
void MediaFileDataHelper::FillStreamsPresentationVideo(const std::vector<ModelStreamInfo>& streams,
                                                       QStringList& labels, const QString& noneText)
{
    labels.clear();
    for (const auto& s : streams)
        labels << GetLabelForVideoStream(s);
    labels << noneText;
}

// Keeps the same order as the video list, with the entry for none after the last track.
void MediaFileDataHelper::FillStreamsPresentationAudio(const std::vector<ModelStreamInfo>& streams,
                                                       QStringList& labels, const QString& noneText)
{
    labels.clear();
    for (const auto& s : streams)
        labels << GetLabelForAudioStream(s);
    labels << noneText;
}

// Fills both lists once; later calls return at once until FlushLocaleCaches clears the mark. The
// labels hold translated text, which is why they need rebuilding at times. The joined item is
// skipped and keeps empty lists.
void MediaFileDataHelper::FillStreamsInfo()
{
    if (!m_item || m_uid == m_model->GetJoinedItemUid() || m_streamsFilled)
        return;
    FillStreamsPresentationVideo(m_item->GetVideoStreamsInfo(), m_videoLabels, Tr("No Video"));
    FillStreamsPresentationAudio(m_item->GetAudioStreamsInfo(), m_audioLabels, Tr("No Audio"));
    m_streamsFilled = true;
}

// Hands out the cached labels without building them, so the list is empty until FillStreamsInfo
// has run. The audio list works the same way.
QVariant MediaFileDataHelper::GetVideoStreamList() const
{
    if (!m_item)
        return {};
    return m_videoLabels;
}

QVariant MediaFileDataHelper::GetAudioStreamList() const
{
    if (!m_item)
        return {};
    return m_audioLabels;
}

// Gives the enabled tracks as positions in the full list. Streams are matched by id, because the
// enabled list has positions of its own: of the ids 3, 5 and 7 with 3 and 7 enabled, the answer is
// 0 and 2.
QVariant MediaFileDataHelper::GetSelectedAudioStreams() const
{
    if (!m_item)
        return {};
    const auto all = m_item->GetAudioStreamsInfo();
    const auto enabled = m_item->GetEnabledAudioStreamsInfo();
    QVariantList positions;
    for (int i = 0; i < static_cast<int>(all.size()); ++i)
        for (const auto& e : enabled)
            if (e.streamId == all[static_cast<std::size_t>(i)].streamId) {
                positions << i;
                break;
            }
    return positions;
}

// The choice holds the number of tracks it was made for and the positions to enable. All refusals
// come before the first change to the item, so a refused choice leaves the enabled tracks as they
// were.
bool MediaFileDataHelper::SetSelectedAudioStreams(const QVariant& value)
{
    if (!m_item || !value.isValid() || !value.canConvert<AudioStreamsChoice>())
        return false;
    const auto choice = value.value<AudioStreamsChoice>();
    // Set ahead of the checks that follow, so a refused choice counts as an edit too. From here on
    // AdjustAudioStreamsToLimit no longer turns all tracks back on.
    m_audioStreamsEdited = true;
    const auto audio = m_item->GetAudioStreamsInfo();
    // Positions chosen for another number of tracks may mean different tracks here, so they are
    // refused. An empty choice names no position and needs no matching count.
    if (!choice.second.isEmpty() && choice.first != audio.size())
        return false;
    // No audio at all is accepted only if something else is left to write: the source needs a
    // video stream and the preset a container that is not for audio.
    if (choice.second.isEmpty()) {
        if (m_item->GetVideoStreamsInfo().empty())
            return false;
        const auto preset = m_item->GetPreset();
        if (!preset || Conf::IsAudioContainer(preset->GetContainer()))
            return false;
    }
    // Everything is turned off first, so that exactly the chosen tracks are on afterwards.
    // Positions outside the list are passed over, and the bound is tested before the index is
    // used.
    m_item->DisableAllAudioStreams();
    for (int p : choice.second)
        if (p >= 0 && static_cast<std::size_t>(p) < audio.size())
            m_item->EnableAudioStream(audio[static_cast<std::size_t>(p)].streamId, true);
    return true;
}

// Gives the number of audio tracks a container allows. Callers read 0 as no limit, and it also
// stands for an empty container name, a format that states no limit and a description that cannot
// be made.
std::int64_t MediaFileDataHelper::AudioLimitOf(const std::string& container)
{
    if (container.empty())
        return 0;
    // The formats' descriptions do not change while the program runs, and making one is
    // dear: each loaded file asks.
    static std::mutex mutex;
    static std::map<std::string, std::int64_t> known;
    {
        // The lock covers the lookup only, not the costly making of a description below. Two
        // threads may therefore both work out the same container; they reach the same value, and
        // emplace keeps the first.
        std::lock_guard<std::mutex> lock(mutex);
        if (const auto it = known.find(container); it != known.end())
            return it->second;
    }
    std::int64_t limit = 0;
    try {
        const auto helper = Conf::CreateDataHelper(Conf::IPreset::KEY_FORMAT, container);
        const std::string path = Conf::IFormatFile::TAG_LIMITS + Core::Property::SEPARATOR + Conf::IFormatFile::TAG_LIMITS_AUDIO;
        if (helper && helper->GetProperty().ChildExistsByPath(path))
            limit = helper->GetProperty().ChildByPath(path).GetInt64();
    } catch (const std::exception& e) {
        VLOG(1) << "No format limits for " << container << ": " << e.what();
    }
    std::lock_guard<std::mutex> lock(mutex);
    // A 0 is stored like any other limit, so a format whose description failed is not tried again.
    known.emplace(container, limit);
    return limit;
}

QVariant MediaFileDataHelper::GetLimitOfAudioStreamsForCurrentPreset() const
{
    if (!m_item)
        return {};
    return QVariant::fromValue<qlonglong>(AudioLimitOf(m_item->GetOutputContainerId()));
}

// Counts the source's tracks, not the enabled ones: with a limit of 1, a source of three tracks
// gives false even if just one is enabled.
QVariant MediaFileDataHelper::HasCompatibleStreamsCount() const
{
    if (!m_item)
        return {};
    const auto preset = m_item->GetPreset();
    const auto audio = m_item->GetAudioStreamsInfo();
    const auto enabled = m_item->GetEnabledAudioStreamsInfo();
    // An audio output with all tracks turned off would have nothing to write. A source without any
    // audio is not judged by this test.
    if (preset && Conf::IsAudioOnlyPreset(preset) && !audio.empty() && enabled.empty())
        return false;
    const std::int64_t limit = AudioLimitOf(preset ? preset->GetContainer() : std::string());
    // The limit is known to be positive before the cast, so a negative one cannot turn into a huge
    // unsigned number.
    if (limit > 0 && static_cast<std::uint64_t>(limit) < audio.size())
        return false;
    return true;
}

// Brings the enabled tracks in line with the preset's container and tells whether anything
// changed. One of three cases applies: an audio preset with no track on, a source with more tracks
// than the limit, or a source whose tracks all fit.
bool MediaFileDataHelper::AdjustAudioStreamsToLimit()
{
    if (!m_item || m_uid == m_model->GetJoinedItemUid())
        return false;
    const auto preset = m_item->GetPreset();
    const auto audio = m_item->GetAudioStreamsInfo();
    const auto enabled = m_item->GetEnabledAudioStreamsInfo();
    if (audio.empty())
        return false;
    bool changed = false;
    const std::int64_t limit = AudioLimitOf(preset ? preset->GetContainer() : std::string());
    // An audio preset needs at least one track, so the first is turned on. This goes before the
    // limit, and applies even if the user had turned all tracks off.
    if (preset && Conf::IsAudioOnlyPreset(preset) && enabled.empty()) {
        changed = m_item->EnableAudioStream(audio.front().streamId, true);
    } else if (limit > 0 && static_cast<std::uint64_t>(limit) < audio.size()) {
        // Too many enabled tracks are cut down to the first one, not to as many as would fit: with
        // a limit of 2 and three of four enabled, one remains. Two enabled are within the limit
        // and stay as chosen.
        if (enabled.size() > static_cast<std::uint64_t>(limit)) {
            m_item->DisableAllAudioStreams();
            m_item->EnableAudioStream(audio.front().streamId, true);
            changed = true;
        }
    } else if (!m_audioStreamsEdited && enabled.size() != audio.size()) {
        // All tracks fit, so those turned off under a stricter preset come back. This is done only
        // while the user has made no choice of their own.
        for (const auto& a : audio)
            m_item->EnableAudioStream(a.streamId, true);
        changed = true;
    }
    // One notification after all switches, and none when nothing changed, so views are not
    // refreshed without need.
    if (changed)
        m_model->NotifyItemChanged(m_uid);
    return changed;
}

bool MediaFileDataHelper::FlushLocaleCaches()
{
    // Has to be cleared before FillStreamsInfo, which would otherwise return at once and keep the
    // old labels.
    m_streamsFilled = false;
    // Also forgets the user's choice of tracks, so AdjustAudioStreamsToLimit may again turn on all
    // tracks that fit.
    m_audioStreamsEdited = false;
    FillStreamsInfo();
    m_model->NotifyChangesRejected(m_uid);
    return true;
}

// The choice pairs the subtitle entry to check with the number of subtitle streams it was made
// for. The settings are renewed only after the manager has accepted the entry.
bool MediaFileDataHelper::ApplySubtitlesToAllItems(const QVariant& value)
{
    if (!m_item || !value.canConvert<SubtitlesChoice>())
        return false;
    const auto choice = value.value<SubtitlesChoice>();
    auto* subtitles = m_item->GetSubtitlesManager();
    if (!subtitles)
        return false;
    // An entry number is meaningful only for an item with the same number of streams. Entry 0 is
    // exempt and is accepted for any count.
    if (choice.second != subtitles->GetStreamCount() && choice.first != 0)
        return false;
    if (!subtitles->SetStreamChecked(static_cast<std::uint32_t>(choice.first)))
        return false;
    m_item->UpdateSubtitlesSettings();
    return true;
}

// The choice holds a mode with an optional rate, and beside them an optional quality. Without a
// mode or a rate the item is left unchanged, and so is one that has neither video nor audio.
bool MediaFileDataHelper::ApplyBitrateToAllItems(const QVariant& value)
{
    if (!m_item || !value.canConvert<BitrateChoice>())
        return false;
    if (m_item->GetVideoStreamsInfo().empty() && m_item->GetAudioStreamsInfo().empty())
        return false;
    const auto choice = value.value<BitrateChoice>();
    const std::string& mode = choice.first.first;
    const auto& v = choice.first.second;
    if (!v || mode.empty())
        return false;
    TrimmedPreset preset = m_item->GetTrimmedPreset();
    // Clears what the previous mode left behind, such as a VBR quality, before the new values go
    // in; done later it would wipe them as well.
    preset.ResetBitrateSettings();
    // Any mode other than VBR is set as constant bitrate, and a quality given with it is ignored.
    if (mode == Conf::IFormatCodec::TAG_BITRATE_MODE_VBR) {
        preset.SetVBR(*v);
        if (choice.second)
            preset.SetVBRQuality(static_cast<int>(*choice.second));
    } else {
        preset.SetCBR(*v);
    }
    // The changes were made on a local copy, so they reach the item only with this call.
    m_item->SetTrimmedPreset(preset);
    return true;
}

}  // namespace Tavrin
