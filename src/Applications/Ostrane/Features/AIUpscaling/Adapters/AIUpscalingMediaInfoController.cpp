/*
 * Opens a media file, works out a preset that mirrors its streams and hands observers an item
 * ready for conversion. SetPath comes first; LoadFile then runs the steps in order, each using
 * what the one before left in Impl: ReadFormatInfo fills the format, CreatePreset turns it into
 * the preset, and a DataItem is built from path and preset. Standard exceptions thrown in these
 * steps are logged and become an error code, so a load ends at its first failure with one error
 * event or at its end with one success event.
 */
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/AIUpscalingMediaInfoController.h"

#include "ClientAPI/OpenSource.h"
#include "ClientAPI/VbrScale.h"
#include "Conf/FormatSupport.h"
#include "Conf/IDataHelper.h"
#include "Conf/IFormatCodec.h"
#include "Conf/IFormatFile.h"
#include "Conf/IPreset.h"
#include "Conf/ImplLists.h"
#include "Conf/Preset.h"
#include "Core/DomainLocalizationManager.h"
#include "CoreManager/CoreManager.h"
#include "Transcoder/DataItem.h"
#include "src/Applications/Ostrane/Features/Item/Entities/DataItemProxy.h"

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <QFileInfo>

namespace Tavrin::Converter::AIUpscaling::Adapters {

using Observer = UseCases::IAIUpscalingMediaInfoControllerObserver;

namespace {

// What ReadFormatInfo learns about the source. The container is optional, so that "not read"
// differs from a container without properties.
struct FormatInfo {
    std::vector<Core::Property> audio;
    std::vector<Core::Property> video;
    std::optional<Core::Property> container;
    // Assigning a fresh value also resets any field added later.
    void Clear() { *this = FormatInfo{}; }
};

// The cast goes sideways, since boost::exception is not derived from std::exception; when it
// succeeds the text carries the attached details. Otherwise an exception saying "bad file" gives "
// : bad file".
std::string Diagnostic(const std::exception& e)
{
    if (const auto* b = dynamic_cast<const boost::exception*>(&e))
        return " : " + boost::diagnostic_information(*b, true);
    return std::string(" : ") + e.what();
}

// Disabled when no implementation of the encoder or of the decoder is allowed.
bool IsDisabled(const std::string& codecId)
{
    // The order of the tests matters: an empty implementation list means disabled even without a
    // policy, while a missing policy allows whatever is listed. After that one enabled
    // implementation is enough, so with A forbidden and B allowed the codec stays usable.
    auto allDisabled = [&](const Proc::IPolicyEx::Ptr& policy, const std::vector<std::string>& impls) {
        if (impls.empty())
            return true;
        if (!policy)
            return false;
        for (const std::string& impl : impls)
            if (policy->IsImplementationEnabled(codecId, impl))
                return false;
        return true;
    };
    const Core::CoreManager& core = Core::CoreManager::Instance();
    // Both sides are needed because CodecNode keeps the source's video codec for the output: the
    // stream is decoded from it and encoded to it again.
    return allDisabled(core.GetEncoderPolicy(), Conf::GetEncoderImplList(codecId))
        || allDisabled(core.GetDecoderPolicy(), Conf::GetDecoderImplList(codecId));
}

// A missing child and an empty one both give an empty string, so callers need a single test.
std::string StringChild(const Core::Property& tree, const std::string& key)
{
    const Core::Property* child = tree.FindChild(key);
    return child ? child->GetString() : std::string();
}

// Builds the codec part of a preset stream. Video keeps the source's codec id, or gets the
// automatic one if the source names none; audio is automatic whatever the source holds.
Core::Property CodecNode(const Core::Property& source, bool video)
{
    Core::Property codec(video ? Conf::IPreset::KEY_FILTER_VIDEO_CODEC : Conf::IPreset::KEY_FILTER_AUDIO_CODEC);
    std::string id = video ? StringChild(source, Conf::IFormatCodec::TAG_CODEC_ID) : std::string();
    if (id.empty())
        id = Conf::IFormatCodec::CODEC_ID_AUTO;
    codec.SetChildT(Conf::IFormatCodec::TAG_CODEC_ID, id);
    // The options key is present either way: copied from the source, or as an empty node of the
    // same name.
    if (const Core::Property* options = source.FindChild(Conf::IFormatCodec::TAG_CODEC_OPTIONS_ENCODE))
        codec.SetChild(Conf::IFormatCodec::TAG_CODEC_OPTIONS_ENCODE, *options);
    else
        codec.SetChild(Conf::IFormatCodec::TAG_CODEC_OPTIONS_ENCODE, Core::Property(Conf::IFormatCodec::TAG_CODEC_OPTIONS_ENCODE));
    // A constant bitrate becomes its automatic variant, other modes are kept as they are, and a
    // source without a mode leaves the key out.
    const std::string mode = StringChild(source, Conf::IFormatCodec::TAG_BITRATE_MODE);
    if (!mode.empty())
        codec.SetChildT(Conf::IFormatCodec::TAG_BITRATE_MODE,
                        mode == Conf::IFormatCodec::TAG_BITRATE_MODE_CBR ? Conf::IFormatCodec::TAG_BITRATE_MODE_CBR_AUTO : mode);
    // The helper itself is thrown away; the call only tests whether one can be made for this
    // codec. The rethrown exception reaches CreatePreset, which returns false, and the load ends
    // in ERROR_NO_PRESET. The automatic id names no codec to test.
    if (video && id != Conf::IFormatCodec::CODEC_ID_AUTO) {
        try {
            Conf::CreateDataHelper(Conf::IPreset::KEY_FILTER_VIDEO_CODEC, id);
        } catch (const std::exception& e) {
            LOG(ERROR) << "Cannot create DataHelper for codec_id: " << id << " info: " << e.what();
            throw;
        }
    }
    return codec;
}

// An enlarged photograph is written at the encoder's best quality: left to its defaults, a
// JPEG encoder spreads a bitrate over the picture, and the larger the picture the blockier.
void AtBestQuality(Core::Property& codec)
{
    const std::string id = StringChild(codec, Conf::IFormatCodec::TAG_CODEC_ID);
    // The stored quality depends on the codec id, so it is worked out for this codec and then
    // checked for an encoder value.
    const std::int64_t best = ClientAPI::ToStoredVbrQuality(ClientAPI::VBR_QUALITY_BEST, id);
    if (!ClientAPI::ToEncoderQuality(id, best))
        return;  // lossless formats (PNG, TIFF, BMP) have no quality to choose
    // Replaces the mode CodecNode may have copied from the source, so that the mode fits the
    // quality set next.
    codec.SetChildT(Conf::IFormatCodec::TAG_BITRATE_MODE, Conf::IFormatCodec::TAG_BITRATE_MODE_VBR);
    codec.SetChildT(Conf::IFormatCodec::TAG_QUALITY, best);
}

}  // namespace

struct AIUpscalingMediaInfoController::Impl {
    Core::EventHandlerList<Observer> observers;
    FormatInfo format;
    Conf::IPresetPtr preset;
    ioPath path;

    void Tell(Observer::Error error)
    {
        observers.ForEach([error](Observer* o) { o->OnErrorLoadFile(error); });
    }

    // Appends to the lists in format, so LoadFile clears them beforehand.
    bool ReadFormatInfo()
    {
        try {
            const ClientAPI::ISourceReader::SP reader = ClientAPI::OpenSource(path);
            format.container = reader->GetContainerInfo();
            for (std::uint32_t i = 0; i < reader->GetStreamCount(); ++i) {
                const Proc::IReaderStream::SP stream = reader->GetStream(i);
                const Core::Property codec = stream->GetCodecInfo();
                if (stream->GetMediaType() == Proc::IReaderStream::MEDIA_VIDEO) {
                    // Video streams with a disabled codec are left out without an error. Audio
                    // needs no such test, because CodecNode does not reuse its codec id.
                    if (!IsDisabled(StringChild(codec, Conf::IFormatCodec::TAG_CODEC_ID)))
                        format.video.push_back(codec);
                } else if (stream->GetMediaType() == Proc::IReaderStream::MEDIA_AUDIO) {
                    format.audio.push_back(codec);
                }
            }
            return true;
        } catch (const std::exception& e) {
            // Drops streams gathered before the exception, so no half-read description remains.
            format.Clear();
            LOG(WARNING) << "Exception in InitFormatInfo" << Diagnostic(e);
            return false;
        }
    }

    // The preset is a tree: the root holds id, name and a container node, and that node holds the
    // stream array, the container name and the global header flag. Audio entries come before video
    // entries, whatever their order in the source.
    bool CreatePreset()
    {
        try {
            Core::Property root;
            root.SetChildT(Conf::IPreset::KEY_ID, std::string("same_as_input"));
            root.SetChildT(Conf::IPreset::KEY_NAME, std::string("same_as_input"));
            Core::Property node(Conf::IFormatFile::TAG_CONTAINER);
            Core::Property streams(Conf::IPreset::KEY_STREAMS, Core::Property::Type::Array);
            // One flag serves the whole container: a single video stream that asks for a global
            // header turns it on.
            bool globalHeader = false;
            for (const Core::Property& a : format.audio) {
                Core::Property entry;
                entry.SetChildT(Conf::IPreset::KEY_TYPE_ID, Conf::IPreset::STREAM_TYPE_AUDIO);
                entry.SetChild(Conf::IPreset::KEY_FILTER_AUDIO_CODEC, CodecNode(a, false));
                streams.AddChild(entry);
            }
            // Read before the video loop, which asks whether the source is an image, and replaced
            // only after it. For a sound file the loop therefore still sees the sound container,
            // and AVI is written to the preset afterwards.
            std::string container = format.container ? StringChild(*format.container, Conf::IFormatFile::TAG_CONTAINER) : std::string();
            for (const Core::Property& v : format.video) {
                Core::Property entry;
                entry.SetChildT(Conf::IPreset::KEY_TYPE_ID, Conf::IPreset::STREAM_TYPE_VIDEO);
                Core::Property codec = CodecNode(v, true);
                if (Conf::IsImageContainer(container))
                    AtBestQuality(codec);
                entry.SetChild(Conf::IPreset::KEY_FILTER_VIDEO_CODEC, codec);
                streams.AddChild(entry);
                if (const Core::Property* gh = v.FindChild(Conf::IFormatCodec::TAG_GLOBAL_HEADER); gh && gh->GetBool())
                    globalHeader = true;
            }
            node.SetChild(Conf::IPreset::KEY_STREAMS, streams);
            // A photograph comes out as a picture of its own kind; only the picture of an audio
            // file (its cover) needs a video container.
            if (Conf::IsAudioContainer(container))
                container = Conf::IFormatFile::FORMAT_AVI;
            node.SetChildT(Conf::IFormatFile::TAG_CONTAINER, container);
            node.SetChildT(Conf::IFormatCodec::TAG_GLOBAL_HEADER, globalHeader);
            root.SetChild(Conf::IFormatFile::TAG_CONTAINER, node);
            preset = Conf::Preset::Create(root);
            // A null preset counts as a failure just as an exception does.
            return static_cast<bool>(preset);
        } catch (const std::exception& e) {
            LOG(WARNING) << "Exception in CreatePreset" << Diagnostic(e);
            return false;
        }
    }
};

AIUpscalingMediaInfoController::AIUpscalingMediaInfoController() : m_impl(MakePropagateConst<Impl>()) {}
AIUpscalingMediaInfoController::~AIUpscalingMediaInfoController() = default;

void AIUpscalingMediaInfoController::RegisterEventHandler(Observer* observer) { m_impl->observers.Add(observer); }
void AIUpscalingMediaInfoController::UnregisterEventHandler(Observer* observer) { m_impl->observers.Remove(observer); }

void AIUpscalingMediaInfoController::SetPath(const ioPath& path)
{
    // An unusable path clears the old one, so the next load reports it instead of quietly
    // loading the previous file again.
    const QFileInfo info(path.toQString());
    if (path.empty() || !info.exists() || !info.isFile()) {
        m_impl->path = ioPath();
        return;
    }
    m_impl->path = path;
}

void AIUpscalingMediaInfoController::LoadFile()
{
    Impl& impl = *m_impl;
    // Without this a second load would add its streams to those of the file before.
    impl.format.Clear();
    if (impl.path.empty())
        return impl.Tell(Observer::ERROR_NO_PATH);
    if (!impl.ReadFormatInfo())
        return impl.Tell(Observer::ERROR_CANNOT_READ);
    if (impl.format.video.empty() && impl.format.container)
        return impl.Tell(Observer::ERROR_NO_VIDEO);
    if (!impl.CreatePreset())
        return impl.Tell(Observer::ERROR_NO_PRESET);
    std::shared_ptr<DataItem> item;
    try {
        // Needs the preset made just above in this same load.
        item = std::make_shared<DataItem>(impl.path, impl.preset);
        item->ExtractStreamsInfo();
    } catch (const std::exception& e) {
        LOG(WARNING) << "Exception in CreateAndInitItem" << Diagnostic(e);
        return impl.Tell(Observer::ERROR_NO_ITEM);
    }
    auto proxy = std::make_shared<Entities::DataItemProxy>();
    proxy->SetActiveItem(item);
    // Converted to the interface type once, so all observers receive the same shared pointer to
    // one item.
    std::shared_ptr<Entities::IItem> loaded = proxy;
    impl.observers.ForEach([&](Observer* o) { o->OnSuccessLoadFile(loaded); });
}

// Audio is offered too, because the cover picture of a sound file can be upscaled as its video.
std::vector<std::string> AIUpscalingMediaInfoController::GetFormatGroups() const
{
    return {Conf::IFormatFile::GROUP_ALL_VIDEO, Conf::IFormatFile::GROUP_ALL_AUDIO, Conf::IFormatFile::GROUP_ALL_IMAGES};
}

// The functor captures nothing, so it stays usable after this controller is gone; the same holds
// for the two below.
Utils::TranslateFunctor AIUpscalingMediaInfoController::GetTranslateFunctor() const
{
    return [](const std::string& text) { return Core::GetLocalizationManagerForDomain("core").Translate(text); };
}

Utils::FormatExtensionListFunctor AIUpscalingMediaInfoController::GetFormatExtensionListFunctor() const
{
    return [](const std::string& group) { return Conf::GetSupportedFormatExtensions(group); };
}

Utils::FormatExtensionTipFunctor AIUpscalingMediaInfoController::GetFormatExtensionTipFunctor() const
{
    return [](const std::string& group) { return Conf::GetFormatExtentionTip(group); };
}

}  // namespace Tavrin::Converter::AIUpscaling::Adapters
