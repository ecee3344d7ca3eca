/*
 * Builds the list items for presets and preset groups by writing text, pictures and stream details
 * into their data roles. For a preset, the streams are scanned first, the two stream functions
 * turn codec and frame size into localized text, and the picture lookup supplies one icon for each
 * state. That lookup tries the preset's own pictures, then falls back to the picture of a group,
 * which in turn ends at a default device or format picture. An optional updater set beforehand
 * gets the finished item last and may change its badge.
 */
#include "src/Applications/Ostrane/Presets/PresetItemCreator.h"

#include "Conf/IFormatCodec.h"
#include "Conf/IFormatCodecVideo.h"
#include "Core/Exception.h"
#include "Core/Property.h"
#include "Core/PropertyException.h"
#include "Shared/IFilterResize.h"
#include "Shared/IResize.h"

#include <QCoreApplication>
#include <QListWidgetItem>
#include <QPixmap>

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <stdexcept>

namespace Tavrin {

// These states double as the endings of the picture file names, so renaming one means renaming the
// resources too.
const QString PresetItemCreator::ICON_STATE_NORMAL = QStringLiteral("_normal");
const QString PresetItemCreator::ICON_STATE_PRESSED = QStringLiteral("_pressed");
const QString PresetItemCreator::ICON_STATE_DISABLED = QStringLiteral("_disabled");

namespace {

// The first marker takes the name and the second the state: "format_mp4" with "_pressed" gives
// Groups/format_mp4_pressed.png, and an empty state gives Groups/format_mp4.png.
const QString kPresetPicture = QStringLiteral(":/PresetsWidget/PresetIcons/Presets/%1%2.png");
const QString kGroupPicture = QStringLiteral(":/PresetsWidget/PresetIcons/Groups/%1%2.png");
const QString kDefaultDevicePicture = QStringLiteral(":/PresetsWidget/PresetIcons/Groups/device_default.png");
const QString kDefaultFormatPicture = QStringLiteral(":/PresetsWidget/PresetIcons/Groups/format_default.png");

// Tries the name, then the name cut at each "_" from the right: format_mp4__hd, format_mp4, format.
QPixmap FindBestMatchingIcon(const QString& pathTemplate, const QString& name, const QString& suffix)
{
    QString candidate = name;
    while (!candidate.isEmpty()) {
        QPixmap picture;
        // Both markers are filled in one call, so a percent marker inside the name can't swallow
        // the suffix.
        if (picture.load(pathTemplate.arg(candidate, suffix)))
            return picture;
        int cut = candidate.lastIndexOf(QLatin1Char('_'));
        // With no underscore left, or only a leading one, there is nothing shorter to try;
        // clearing the name ends the loop.
        if (cut <= 0) {
            candidate.clear();
            continue;
        }
        // Steps over a run of underscores so that no candidate ends in one. In format_mp4__hd the
        // last underscore is at 11 and its neighbour at 10, so the cut moves to 10 and leaves
        // format_mp4.
        while (cut > 0 && candidate.at(cut - 1) == QLatin1Char('_'))
            --cut;
        candidate.truncate(cut);
    }
    return {};
}

// The picture is added for the normal state only, because pressed and disabled pictures travel in
// roles of their own. A null pixmap gives a null icon.
QIcon IconOf(const QPixmap& picture)
{
    QIcon icon;
    icon.addPixmap(picture, QIcon::Normal, QIcon::Off);
    return icon;
}

}  // namespace

// Searching backwards from position 0 can match only at the start, which makes this a prefix test.
bool IsDeviceGroup(std::string tag) { return tag.rfind(Conf::IPreset::DEVICE_TAG_PREFIX, 0) == 0; }

bool IsFormatGroup(std::string tag) { return tag.rfind(Conf::IPreset::FORMAT_TAG_PREFIX, 0) == 0; }

PresetItemCreator::PresetItemCreator()
    : m_localization(Core::GetLocalizationManagerForDomain("core")),
      m_quickpassIcon(QStringLiteral(":/presets/lossless_ready.png")),
      m_intelIcon(QStringLiteral(":/presets/intel_hw_ready.png")),
      m_nvencIcon(QStringLiteral(":/presets/nvenc_ready.png")),
      m_amfIcon(QStringLiteral(":/presets/amf_ready.png"))
{
}

void PresetItemCreator::SetAccelerationHandler(BadgeUpdater updater) { m_badges = std::move(updater); }

QString PresetItemCreator::Localize(const std::string& key) const
{
    return QString::fromStdString(m_localization.Translate(key));
}

QListWidgetItem* PresetItemCreator::CreatePresetItem(const Conf::IPresetPtr& preset, const std::string& name,
                                                     PresetGroupType group) const
{
    // Checked before the item is allocated and before the preset is first used.
    if (!preset)
        BOOST_THROW_EXCEPTION(boost::enable_error_info(std::invalid_argument("Preset can't be NULL"))
                              << ErrorCallStack(Core::StackDebugInfo::Descr()));
    // Held by a smart pointer until the end, since the picture lookup or the updater may throw.
    auto item = std::make_unique<QListWidgetItem>();

    QString videoCodec, resolution, audioCodec;
    try {
        // When a preset has several streams of one type, the last one is described.
        const Core::Property* video = nullptr;
        const Core::Property* audio = nullptr;
        for (std::size_t i = 0; i < preset->GetStreamCount(); ++i) {
            const Core::Property& stream = preset->GetStream(i);
            const std::string type = stream[Conf::IPreset::KEY_TYPE_ID].GetString();
            if (type == Conf::IPreset::STREAM_TYPE_VIDEO)
                video = &stream;
            else if (type == Conf::IPreset::STREAM_TYPE_AUDIO)
                audio = &stream;
        }
        // Audio is described before video, so a property error in the video stream doesn't cost
        // the audio text. After an error the item is still made, with whatever was filled by then.
        if (audio)
            FillAudioStreamDescription(*audio, audioCodec);
        if (video)
            FillVideoStreamDescription(*video, videoCodec, resolution);
    } catch (const Core::PropertyException& e) {
        LOG(ERROR) << "Exception has been caught while processing preset with name " << preset->GetName()
                   << ". Details: " << boost::diagnostic_information(e);
    }
    // Also covers a video codec that could not be read. The audio text gets no such substitute and
    // may stay empty. The context is spelled out because this class is not a QObject and has no
    // tr().
    if (videoCodec.isEmpty())
        videoCodec = QCoreApplication::translate("PresetItemCreator", "No video");

    const QString text = QString::fromStdString(name);
    // No group tag is passed, so a preset without its own picture is drawn with that of its first
    // format or device tag. If it has neither, the lookup throws and no item is made.
    const QIcon picture = PresetIcon(preset, {}, {});
    item->setData(Qt::DisplayRole, text);
    item->setData(Qt::DecorationRole, picture);
    item->setData(IPresetsWidget::PresetIdRole, QString::fromStdString(preset->GetId()));
    item->setData(IPresetsWidget::PresetNameRole, text);
    item->setData(IPresetsWidget::PresetIconRole, picture);
    item->setData(IPresetsWidget::IconPressedRole, PresetIcon(preset, {}, ICON_STATE_PRESSED));
    item->setData(IPresetsWidget::IconDisabledRole, PresetIcon(preset, {}, ICON_STATE_DISABLED));
    item->setData(IPresetsWidget::PresetGroupTypeRole, static_cast<int>(group));
    item->setData(IPresetsWidget::FormatNameRole, QString::fromStdString(preset->GetFormatName()).toUpper());
    item->setData(IPresetsWidget::ResolutionRole, resolution);
    item->setData(IPresetsWidget::VideoCodecRole, videoCodec);
    item->setData(IPresetsWidget::AudioCodecRole, audioCodec);
    item->setData(IPresetsWidget::QuickpassIconRole, m_quickpassIcon);
    item->setData(IPresetsWidget::IntelIconRole, m_intelIcon);
    item->setData(IPresetsWidget::NvencIconRole, m_nvencIcon);
    item->setData(IPresetsWidget::AmfIconRole, m_amfIcon);
    // The neutral badge must be set before the updater runs, or it would overwrite the updater's
    // choice. The updater can read all the roles set above.
    item->setData(IPresetsWidget::AccelerationRole, static_cast<int>(IPresetsWidget::NoAccelerationRole));
    if (m_badges)
        m_badges(item.get());
    return item.release();
}

void PresetItemCreator::FillVideoStreamDescription(const Core::Property& stream, QString& codec, QString& resolution) const
{
    codec = Localize(stream[Conf::IPreset::KEY_FILTER_VIDEO_CODEC][Conf::IFormatCodec::TAG_CODEC_ID].GetString());
    const Core::Property& resize = stream[Proc::IFilterResize::CLASS_ID][Proc::IResize::CLASS_ID];
    const std::string mode = resize[Proc::IResize::FRAME_SIZE_MODE].GetString();
    // A named size mode is shown by its localized name; width and height are read only for a
    // custom size.
    if (mode != Proc::IResize::FRAME_SIZE_CUSTOM) {
        resolution = Localize(mode);
        return;
    }
    try {
        const qint64 width = resize[Conf::IFormatCodecVideo::TAG_WIDTH].GetInt64();
        const qint64 height = resize[Conf::IFormatCodecVideo::TAG_HEIGHT].GetInt64();
        // The fit mode is optional: a missing child gives an empty mode and thus no prefix, unlike
        // the width and height, whose absence is handled as an error.
        const Core::Property* fit = resize.FindChild(Proc::IResize::MODE);
        const std::string fitMode = fit ? fit->GetString() : std::string();
        QString prefix;
        if (fitMode == Proc::IResize::MODE_SMART_FIT)
            prefix = QCoreApplication::translate("PresetItemCreator", "fit to");
        else if (fitMode == Proc::IResize::MODE_UP_TO)
            prefix = QCoreApplication::translate("PresetItemCreator", "up to");
        // For 1280 by 720 this yields "1280x720", or "fit to 1280x720" and "up to 1280x720" when a
        // prefix applies.
        resolution = prefix.isEmpty() ? QStringLiteral("%1x%2").arg(width).arg(height)
                                      : QStringLiteral("%1 %2x%3").arg(prefix).arg(width).arg(height);
    } catch (const Core::PropertyException& e) {
        LOG(ERROR) << "Exception has been caught while getting frame sizes with custom resolution. Details: "
                   << boost::diagnostic_information(e);
        // Caught here and not left to the caller, so that the resolution still gets a text: the
        // localized name of the custom mode.
        resolution = Localize(Proc::IResize::FRAME_SIZE_CUSTOM);
    }
}

void PresetItemCreator::FillAudioStreamDescription(const Core::Property& stream, QString& codec) const
{
    codec = Localize(stream[Conf::IPreset::KEY_FILTER_AUDIO_CODEC][Conf::IFormatCodec::TAG_CODEC_ID].GetString());
}

QListWidgetItem* PresetItemCreator::CreatePresetGroupItem(const std::string& tag, const std::string& displayName) const
{
    auto* item = new QListWidgetItem();
    item->setData(Qt::DisplayRole, QString::fromStdString(displayName));
    item->setData(Qt::DecorationRole, PresetGroupIcon(tag, {}));
    item->setData(IPresetsWidget::IconPressedRole, PresetGroupIcon(tag, ICON_STATE_PRESSED));
    item->setData(IPresetsWidget::IconDisabledRole, PresetGroupIcon(tag, ICON_STATE_DISABLED));
    // The raw tag, not the display name, is kept because the controller looks the group up in its
    // tag maps by it.
    item->setData(IPresetsWidget::GroupNameRole, QString::fromStdString(tag));
    item->setData(IPresetsWidget::GroupSelectedRole, false);
    return item;
}

QIcon PresetItemCreator::PresetGroupIcon(const std::string& tag, const QString& state) const
{
    if (tag.empty())
        BOOST_THROW_EXCEPTION(boost::enable_error_info(std::invalid_argument("Preset group name can't be empty"))
                              << ErrorCallStack(Core::StackDebugInfo::Descr()));
    const QString suffix = state.isEmpty() ? ICON_STATE_NORMAL : state;
    const QString name = QString::fromStdString(tag);
    // All shortened names are tried with the state's suffix before any is tried without it. A
    // pressed picture of a shorter name therefore wins over a stateless picture of the full name.
    QPixmap picture = FindBestMatchingIcon(kGroupPicture, name, suffix);
    if (picture.isNull())
        picture = FindBestMatchingIcon(kGroupPicture, name, {});
    // Any tag without the device prefix ends at the format picture.
    if (picture.isNull())
        picture.load(IsDeviceGroup(tag) ? kDefaultDevicePicture : kDefaultFormatPicture);
    return IconOf(picture);
}

QIcon PresetItemCreator::PresetIcon(const Conf::IPresetPtr& preset, const std::string& groupTag, const QString& state) const
{
    if (!preset)
        BOOST_THROW_EXCEPTION(boost::enable_error_info(std::invalid_argument("Preset can't be NULL"))
                              << ErrorCallStack(Core::StackDebugInfo::Descr()));
    const QString suffix = state.isEmpty() ? ICON_STATE_NORMAL : state;
    // A customised preset shows the picture of the preset it was made from.
    const QString name =
        QString::fromStdString(preset->HasKey(Conf::IPreset::KEY_USER_PRESET) ? preset->GetBaseId() : preset->GetId());
    QPixmap picture = FindBestMatchingIcon(kPresetPicture, name, suffix);
    if (picture.isNull())
        picture = FindBestMatchingIcon(kPresetPicture, name, {});
    if (!picture.isNull())
        return IconOf(picture);
    // The state is not passed on, so a preset that borrows a group's picture looks the same
    // normal, pressed and disabled.
    if (!groupTag.empty())
        return PresetGroupIcon(groupTag, {});
    // Tag order matters: the first format or device tag decides, and other tags are passed over.
    for (const std::string& tag : preset->GetTags()) {
        if (IsFormatGroup(tag) || IsDeviceGroup(tag))
            return PresetGroupIcon(tag, {});
    }
    BOOST_THROW_EXCEPTION(boost::enable_error_info(std::logic_error("Found invalid preset without groups"))
                          << ErrorCallStack(Core::StackDebugInfo::Descr()));
}

}  // namespace Tavrin
