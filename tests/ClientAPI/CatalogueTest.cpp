// The shipped preset catalogue: it loads, offers exactly what this machine's FFmpeg can write,
// every offered preset opens its encoders and muxer, and its groups, order and names are sound.
#include "ClientAPI/Support/PresetFiles.h"

#include "ClientAPI/PresetStorage.h"
#include "Conf/FFmpegIds.h"
#include "Conf/FormatSupport.h"
#include "Conf/IFormatCodecAudio.h"
#include "Conf/IFormatCodecVideo.h"
#include "Conf/OutputSettings.h"
#include "Conf/Preset.h"
#include "Core/DataStream.h"
#include "Core/PropertySerializer.h"
#include "Shared/IFilterResize.h"
#include "Shared/IResize.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/pixdesc.h>
}

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace Tavrin::Test {
namespace {

using ClientAPI::PresetStorage;
using Conf::IFormatCodec;
using Conf::IPreset;

// The store is loaded once for the suite and shared, so a test must leave it as it found it.
// Set-up and tear-down run once more for OfferedPresetTest, which inherits them. The user's preset
// file lies in a temporary folder, which keeps real user presets out of the results.
class CatalogueTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_userDir = new QTemporaryDir;
        // detach() hands over the reference that the smart pointer held; the Release() in the
        // tear-down gives it back.
        s_store = PresetStorage::Create().detach();
        s_store->SetPresetOrderer(ClientAPI::PresetOrderer::Create(ShippedOrderPath()));
        s_store->LoadPresets(ShippedPresetsPath(), ioPath::from(s_userDir->filePath("User.json")));
    }
    static void TearDownTestSuite()
    {
        s_store->Release();
        s_store = nullptr;
        delete s_userDir;
        s_userDir = nullptr;
    }

    static PresetStorage& Store() { return *s_store; }

    static PresetStorage* s_store;
    static QTemporaryDir* s_userDir;
};

PresetStorage* CatalogueTest::s_store = nullptr;
QTemporaryDir* CatalogueTest::s_userDir = nullptr;

// Gives an empty string both for a missing child and for one that is not a string, so callers can
// test for a usable value with empty() alone.
std::string Text(const Core::Property& p, const std::string& key)
{
    const Core::Property* c = p.FindChild(key);
    return c && c->GetValueType() == Core::Property::ValueType::String ? c->GetString() : std::string();
}

// Our own lookup of what the store should offer.
bool MachineCanWrite(const IPreset& preset)
{
    // Asks FFmpeg itself: the muxer must exist, and each stream needs an encoder that is not
    // experimental and a codec that the muxer accepts. One stream that fails rules out the whole
    // preset.
    const AVOutputFormat* muxer = Conf::FindMuxer(preset.GetContainer());
    if (!muxer)
        return false;
    for (std::size_t i = 0; i < preset.GetStreamCount(); ++i) {
        const Core::Property& stream = preset.GetStream(i);
        // Whatever is not video is looked up as audio. EveryPresetCarriesWhatARunnerNeeds asserts
        // that no shipped stream is of another kind.
        const bool video = preset.GetStreamKind(i) == IPreset::STREAM_KIND_VIDEO;
        const std::string id =
            Text(stream[video ? IPreset::KEY_FILTER_VIDEO_CODEC : IPreset::KEY_FILTER_AUDIO_CODEC], IFormatCodec::TAG_CODEC_ID);
        const AVCodecDescriptor* d = avcodec_descriptor_get_by_name(id.c_str());
        const AVCodec* encoder = d ? avcodec_find_encoder(d->id) : nullptr;
        // avformat_query_codec gives a negative number when the muxer cannot tell. Only a plain 0
        // rejects the codec, so such muxers are not ruled out.
        if (!encoder || (encoder->capabilities & AV_CODEC_CAP_EXPERIMENTAL) ||
            avformat_query_codec(muxer, d->id, FF_COMPLIANCE_NORMAL) == 0)
            return false;
    }
    return true;
}

TEST_F(CatalogueTest, OffersExactlyThePresetsThisMachineCanWrite)
{
    // Read from the shipped files and not from the store, so that presets the store has filtered
    // out are judged too.
    const std::vector<Core::Property> trees = ShippedPresetTrees();
    // Guards against an empty or half-read catalogue, where the two sets could agree without
    // proving anything.
    ASSERT_GE(trees.size(), 60u);
    std::set<std::string> expected;
    for (const Core::Property& tree : trees) {
        const Conf::IPresetPtr preset = Conf::Preset::Create(tree);
        if (MachineCanWrite(*preset))
            expected.insert(preset->GetId());
    }
    std::set<std::string> offered;
    for (const Conf::IPresetPtr& p : Store().GetPresets())
        offered.insert(p->GetId());
    EXPECT_EQ(offered, expected);
    // A Debian FFmpeg writes the everyday formats; a filter that drops them is broken.
    for (const char* id : {"mp4_h264_original", "mkv_h264_original", "mp3_192", "m4a_aac_256", "jpg", "png"})
        EXPECT_TRUE(offered.count(id)) << id;
}

TEST_F(CatalogueTest, IdsAreUniqueAndTheOrderFileNamesOnlyKnownPresets)
{
    std::set<std::string> ids;
    // insert() reports false for an id that is already there, so a duplicate fails under its own
    // name.
    for (const Core::Property& tree : ShippedPresetTrees())
        EXPECT_TRUE(ids.insert(Text(tree, IPreset::KEY_ID)).second) << Text(tree, IPreset::KEY_ID);
    Core::Property order;
    Core::PropertySerializer::Deserialize(order, *Core::DataInputFile::Create(ShippedOrderPath()), false);
    // Checked in this direction only: an ordered id without a preset fails, while a preset that
    // the order file leaves out is accepted.
    for (const Core::Property& id : order["order"])
        EXPECT_TRUE(ids.count(id.GetString())) << id.GetString();
}

TEST_F(CatalogueTest, EveryPresetCarriesWhatARunnerNeeds)
{
    // The empty entry admits presets without a bitrate mode, for which Text() returns an empty
    // string.
    const std::set<std::string> modes = {"", IFormatCodec::TAG_BITRATE_MODE_CBR, IFormatCodec::TAG_BITRATE_MODE_VBR,
                                         IFormatCodec::TAG_BITRATE_MODE_CBR_AUTO};
    const std::set<std::string> fits = {Proc::IResize::MODE_UP_TO, Proc::IResize::MODE_SMART_FIT, ""};
    const std::string resizePath = std::string(Proc::IFilterResize::CLASS_ID) + "/" + Proc::IResize::CLASS_ID;
    for (const Core::Property& tree : ShippedPresetTrees()) {
        const Conf::IPresetPtr preset = Conf::Preset::Create(tree);
        // Names the preset in each failure of this round; the checks themselves mostly print bare
        // values.
        SCOPED_TRACE(preset->GetId());
        EXPECT_FALSE(Text(tree, IPreset::KEY_NAME).empty());
        EXPECT_FALSE(Text(tree, IPreset::KEY_FORMAT_NAME).empty());
        EXPECT_FALSE(Text(tree, IPreset::KEY_EXTENSION).empty());
        EXPECT_FALSE(preset->GetTags().empty());
        ASSERT_GE(preset->GetStreamCount(), 1u);
        // What the runner reads, read the runner's way.
        EXPECT_NO_THROW(Conf::ReadVideoOutputSettings(*preset));
        EXPECT_NO_THROW(Conf::ReadAudioOutputSettings(*preset));
        for (std::size_t i = 0; i < preset->GetStreamCount(); ++i) {
            const Core::Property& stream = preset->GetStream(i);
            const bool video = preset->GetStreamKind(i) == IPreset::STREAM_KIND_VIDEO;
            ASSERT_NE(preset->GetStreamKind(i), IPreset::STREAM_KIND_OTHER);
            const Core::Property& codec = stream[video ? IPreset::KEY_FILTER_VIDEO_CODEC : IPreset::KEY_FILTER_AUDIO_CODEC];
            EXPECT_FALSE(Text(codec, IFormatCodec::TAG_CODEC_ID).empty());
            const std::string mode = Text(codec, IFormatCodec::TAG_BITRATE_MODE);
            EXPECT_TRUE(modes.count(mode)) << mode;
            // A constant bitrate needs a rate above zero, while the variable mode is judged by its
            // quality value instead.
            if (mode == IFormatCodec::TAG_BITRATE_MODE_CBR) {
                EXPECT_GT(codec[IFormatCodec::TAG_BITRATE].GetInt64(), 0);
            }
            if (mode == IFormatCodec::TAG_BITRATE_MODE_VBR) {
                const std::int64_t q = codec[IFormatCodec::TAG_QUALITY].GetInt64();
                // Both ends belong to the range: 0 and 31 pass, 32 fails.
                EXPECT_TRUE(q >= 0 && q <= 31) << q;
            }
            if (video) {
                // Has to be an ASSERT, because the next line fetches the node at this path.
                ASSERT_TRUE(stream.ChildExistsByPath(resizePath));
                const Core::Property& resize = stream.ChildByPath(resizePath);
                const std::string size = Text(resize, Proc::IResize::FRAME_SIZE_MODE);
                if (size == Proc::IResize::FRAME_SIZE_CUSTOM) {
                    // Video with halved chroma planes, such as 4:2:0, needs even sides: a width of
                    // 854 halves to 427, while 853 leaves half a sample over.
                    EXPECT_EQ(resize[Conf::IFormatCodecVideo::TAG_WIDTH].GetInt64() % 2, 0);
                    EXPECT_EQ(resize[Conf::IFormatCodecVideo::TAG_HEIGHT].GetInt64() % 2, 0);
                    EXPECT_TRUE(fits.count(Text(resize, Proc::IResize::MODE)));
                } else {
                    EXPECT_EQ(size, Proc::IResize::FRAME_SIZE_ORIGINAL);
                }
            } else if (!mode.empty()) {
                // Lossy audio fixes its rate and channels; lossless keeps the source's.
                EXPECT_GT(codec[Conf::IFormatCodecAudio::TAG_SAMPLE_RATE].GetInt64(), 0);
                EXPECT_FALSE(Text(codec, Conf::IFormatCodecAudio::TAG_LAYOUT).empty());
            }
        }
    }
}

// The presets panel shows a format tag on the video or audio page only by these prefixes.
bool IsPanelVideoOrAudioTag(const std::string& tag)
{
    static const std::vector<std::string> PREFIXES = {
        "format_general_video", "format_dvd_video", "format_hd_video", "format_4k_video", "format_upscale",
        "format_html5_video", "format_online_video", "format_web_compatible_video", "format_3gpp__gsm",
        "format_3gpp2__cdma", "format_avi", "format_flv__flash_video", "format_m2ts__mpeg2_ts", "format_mkv",
        "format_mov__quicktime", "format_mp4", "format_hevc", "format_mpg", "format_ogv", "format_swf", "format_m4v",
        "format_mxf", "format_webm_vp8", "format_wmv", "format_general_audio", "format_aac", "format_audio_apple",
        "format_flac", "format_mp3", "format_ogg", "format_wav", "format_aiff", "format_ac3", "format_au", "format_f4a",
        "format_mka", "format_wma"};
    // A prefix counts only at position 0, and longer tags match as well: "format_mp4" also accepts
    // a tag such as "format_mp4_x".
    return std::any_of(PREFIXES.begin(), PREFIXES.end(), [&](const std::string& p) { return tag.rfind(p, 0) == 0; });
}

TEST_F(CatalogueTest, GroupsHoldTagsThePanelCanShow)
{
    // Pairs a group with the prefix its tags must carry. Formats and images share "format_", so
    // the prefix alone does not tell those two groups apart.
    struct Row {
        PresetStorage::PresetGroup group;
        std::string prefix;
    };
    for (const Row& row : {Row{PresetStorage::PresetGroupDevice, "device_"}, Row{PresetStorage::PresetGroupFormat, "format_"},
                           Row{PresetStorage::PresetGroupImages, "format_"}}) {
        const std::vector<std::string> tags = Store().GetGroupTags(row.group);
        EXPECT_FALSE(tags.empty()) << row.group;
        for (const std::string& tag : tags) {
            SCOPED_TRACE(tag);
            EXPECT_EQ(tag.rfind(row.prefix, 0), 0u);
            if (row.group == PresetStorage::PresetGroupFormat) {
                EXPECT_TRUE(IsPanelVideoOrAudioTag(tag));
            }
            // An unknown tag comes back unchanged from LocalizedName, so a result equal to the tag
            // means that it has no display name.
            EXPECT_NE(Store().LocalizedName(tag), tag);
            // Made anew for each tag, so the presets of one tag cannot mix with those of the one
            // before.
            std::vector<Conf::IPresetPtr> presets;
            Store().GetPresetsByTag(tag, presets);
            ASSERT_FALSE(presets.empty());
            for (const Conf::IPresetPtr& p : presets)
                EXPECT_TRUE(p->HasKey(tag)) << p->GetId();
        }
    }
    // The user's file lies in a fresh folder and no test adds presets, so there is nothing custom
    // to group.
    EXPECT_TRUE(Store().GetGroupTags(PresetStorage::PresetGroupCustom).empty());
}

TEST_F(CatalogueTest, ImagePresetsWriteStillImagesAndTheFormatPageHasVideoAndAudio)
{
    for (const std::string& tag : Store().GetGroupTags(PresetStorage::PresetGroupImages)) {
        std::vector<Conf::IPresetPtr> presets;
        Store().GetPresetsByTag(tag, presets);
        for (const Conf::IPresetPtr& p : presets)
            EXPECT_TRUE(Conf::IsImageContainer(p->GetContainer())) << p->GetId();
    }
    // Counted per tag: a preset with two format tags adds two, so the limits below are numbers of
    // entries, not of different presets.
    std::size_t audioOnly = 0, video = 0;
    for (const std::string& tag : Store().GetGroupTags(PresetStorage::PresetGroupFormat)) {
        std::vector<Conf::IPresetPtr> presets;
        Store().GetPresetsByTag(tag, presets);
        for (const Conf::IPresetPtr& p : presets)
            (Conf::IsAudioOnlyPreset(p) ? audioOnly : video) += 1;
    }
    EXPECT_GE(audioOnly, 15u);
    EXPECT_GE(video, 25u);
}

TEST_F(CatalogueTest, StoreOrderFollowsTheOrderFile)
{
    const auto orderer = ClientAPI::PresetOrderer::Create(ShippedOrderPath());
    const std::vector<std::string>& order = orderer->GetOrder();
    ASSERT_FALSE(order.empty());
    // Both lists are cut down to the ids that the order file and the store have in common, one in
    // store order and one in file order. Comparing them tests the order alone, whatever this
    // machine cannot write.
    std::vector<std::string> listed;
    for (const Conf::IPresetPtr& p : Store().GetPresets())
        if (std::find(order.begin(), order.end(), p->GetId()) != order.end())
            listed.push_back(p->GetId());
    std::vector<std::string> expected;
    for (const std::string& id : order)
        if (Store().GetPreset(id))
            expected.push_back(id);
    EXPECT_EQ(listed, expected);
    // The lists above ignore presets that the order file does not name; this makes sure that none
    // of those comes first.
    EXPECT_EQ(Store().GetPresets().front()->GetId(), expected.front());
}

TEST_F(CatalogueTest, DefaultPresetsCoverVideoAudioImagesAndDevices)
{
    std::vector<Conf::IPresetPtr> defaults;
    Store().GetPresetsByTag(IPreset::KEY_DEFAULT_PRESET, defaults);
    ASSERT_GE(defaults.size(), 6u);
    // The flags gather over all defaults, and one preset may set several, for example by carrying
    // both a device tag and "format_mp4".
    bool audio = false, image = false, device = false, videoFormat = false;
    for (const Conf::IPresetPtr& p : defaults) {
        audio = audio || Conf::IsAudioOnlyPreset(p);
        image = image || Conf::IsImageContainer(p->GetContainer());
        for (const std::string& tag : p->GetTags()) {
            device = device || tag.rfind("device_", 0) == 0;
            videoFormat = videoFormat || tag == "format_mp4";
        }
    }
    EXPECT_TRUE(audio && image && device && videoFormat);
}

// Marks each text it translates with "T:", and only in the store's own context. The null string
// for other contexts tells Qt that there is no translation, so a lookup in the wrong domain would
// show up as unmarked text.
class PrefixTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* = nullptr, int = -1) const override
    {
        if (PresetStorage::MESSAGE_DOMAIN != context)
            return QString();
        return QStringLiteral("T:") + QString::fromUtf8(sourceText);
    }
    // The base class counts as empty while no translation file is loaded, and installTranslator()
    // would then return false and announce no language change.
    bool isEmpty() const override { return false; }
};

TEST_F(CatalogueTest, NamesAreTranslatedInTheStoresDomain)
{
    const Conf::IPresetPtr mp3 = Store().GetPreset("mp3_192");
    ASSERT_TRUE(mp3);
    EXPECT_EQ(Store().LocalizedName(mp3), "MP3 192 kbps");
    EXPECT_EQ(Store().LocalizedName("format_mp4"), "MP4");
    PrefixTranslator translator;
    // The same preset is asked for before and after this call, so names must be translated when
    // requested and not fixed when the catalogue is loaded.
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(Store().LocalizedName(mp3), "T:MP3 192 kbps");
    EXPECT_EQ(Store().LocalizedName("device_tv"), "T:TVs");
    // A tag without a display name has nothing to translate and comes back without the mark.
    EXPECT_EQ(Store().LocalizedName("no_such_tag"), "no_such_tag");
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(Store().LocalizedName(Conf::IPresetPtr()), "");
}

// --- every offered preset opens its encoders with its own settings and writes a file header ---

class OfferedPresetTest : public CatalogueTest, public ::testing::WithParamInterface<std::string> {};

// Closing the memory buffer hands its bytes to the caller, who must free them with av_free. Muxers
// flagged AVFMT_NOFILE were given no buffer, so they are passed over by the same flag that the
// test uses when opening one.
void FreeDynBuf(AVFormatContext* oc)
{
    if (oc->pb && !(oc->oformat->flags & AVFMT_NOFILE)) {
        std::uint8_t* data = nullptr;
        avio_close_dyn_buf(oc->pb, &data);
        av_free(data);
        oc->pb = nullptr;
    }
}

// av_strerror writes a generic text for codes it does not know, so the result is usable for any
// error.
std::string AvError(int err)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, text, sizeof text);
    return text;
}

// Goes from the preset's settings through opened encoders and new streams to the file header. No
// frame is encoded; the aim is to find settings that an encoder or the muxer rejects.
TEST_P(OfferedPresetTest, EncodersOpenWithItsSettingsAndTheMuxerWritesAHeader)
{
    av_log_set_level(AV_LOG_ERROR);  // the encoders' banners say nothing here
    const Conf::IPresetPtr preset = Store().GetPreset(GetParam());
    // The parameters cover all shipped presets, so those that the store has filtered out on this
    // machine are skipped here, not failed.
    if (!preset)
        GTEST_SKIP() << "not offered on this machine";
    const AVOutputFormat* muxer = Conf::FindMuxer(preset->GetContainer());
    ASSERT_TRUE(muxer);
    AVFormatContext* oc = nullptr;
    const std::string fileName = "out." + preset->GetOutputExtension();
    ASSERT_GE(avformat_alloc_output_context2(&oc, muxer, nullptr, fileName.c_str()), 0);
    // Output goes to memory instead of a file. Muxers with AVFMT_NOFILE do their own input and
    // output and must not be given a pb.
    if (!(muxer->flags & AVFMT_NOFILE)) {
        ASSERT_GE(avio_open_dyn_buf(&oc->pb), 0);
    }
    // Collects the contexts as soon as they are allocated, so that one whose encoder failed to
    // open is freed at the end as well.
    std::vector<AVCodecContext*> contexts;

    const auto video = Conf::ReadVideoOutputSettings(*preset);
    const auto audio = Conf::ReadAudioOutputSettings(*preset);
    // A failed ASSERT in here leaves only the lambda, so the cleanup at the end of the test still
    // runs. That is why HasFailure() is asked before the header is written.
    auto open = [&](const Conf::CodecOutputSettings& settings, bool isVideo) {
        const AVCodec* encoder = avcodec_find_encoder(Conf::ToAVCodecID(settings.codecId));
        ASSERT_TRUE(encoder) << settings.codecId;
        AVCodecContext* c = avcodec_alloc_context3(encoder);
        contexts.push_back(c);
        if (isVideo) {
            // A preset without a frame size keeps that of the source, for which 1280 by 720 is
            // assumed here.
            c->width = video->frameSize ? static_cast<int>(video->frameSize->width) : 1280;
            c->height = video->frameSize ? static_cast<int>(video->frameSize->height) : 720;
            // Each side is limited by itself: a box of 1920 by 1080 becomes 1280 by 720, one of
            // 640 by 480 stays as it is.
            if (video->resizeMode == Proc::IResize::MODE_UP_TO)  // a 720p source stays 720p below the box
                c->width = std::min(c->width, 1280), c->height = std::min(c->height, 720);
            // A preset that names no pixel format gets the first one the encoder lists; the sample
            // format below follows the same rule.
            c->pix_fmt = video->pixelFormat.empty() ? encoder->pix_fmts[0] : av_get_pix_fmt(video->pixelFormat.c_str());
            const AVRational fps = video->frameRate ? AVRational{static_cast<int>(video->frameRate->num),
                                                                  static_cast<int>(video->frameRate->den)}
                                                    : AVRational{25, 1};
            c->framerate = fps;
            // One tick lasts one frame: a rate of 25/1 gives a time base of 1/25.
            c->time_base = av_inv_q(fps);
        } else {
            c->sample_rate = static_cast<int>(audio->sampleRate.value_or(48000));
            c->sample_fmt = audio->sampleFormat.empty() ? encoder->sample_fmts[0]
                                                        : av_get_sample_fmt(audio->sampleFormat.c_str());
            av_channel_layout_from_mask(&c->ch_layout, audio->layout.value_or(AV_CH_LAYOUT_STEREO));
            // One tick lasts one sample, 1/48000 of a second at the fallback rate.
            c->time_base = AVRational{1, c->sample_rate};
        }
        if (settings.bitrate)
            c->bit_rate = *settings.bitrate;
        // Formats such as MP4 keep the codec's headers once in the file header and not in the
        // stream. The encoder must be told before it is opened.
        if (oc->oformat->flags & AVFMT_GLOBALHEADER)
            c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary* options = nullptr;
        for (const auto& [name, value] : settings.encodeOptions)
            av_dict_set(&options, name.c_str(), value.c_str(), 0);
        const int opened = avcodec_open2(c, encoder, &options);
        EXPECT_EQ(opened, 0) << encoder->name << ": " << AvError(opened);
        // avcodec_open2 removes the options it has used and leaves the rest, so an entry that
        // remains is one the encoder did not recognize. The count must be taken before the
        // dictionary is freed.
        EXPECT_EQ(av_dict_count(options), 0) << "options the encoder does not know";
        av_dict_free(&options);
        if (opened != 0)
            return;
        AVStream* st = avformat_new_stream(oc, nullptr);
        // Must follow avcodec_open2, since the encoder settles some parameters, such as its
        // extradata, only while opening.
        avcodec_parameters_from_context(st->codecpar, c);
        st->time_base = c->time_base;
    };
    if (video)
        open(*video, true);
    if (audio)
        open(*audio, false);
    if (!HasFailure()) {
        const int written = avformat_write_header(oc, nullptr);
        // Success may be 0 or a positive value, depending on when the muxer initialized its
        // streams; only negative values are errors.
        EXPECT_GE(written, 0) << AvError(written);
    }
    for (AVCodecContext* c : contexts)
        avcodec_free_context(&c);
    // The buffer goes first because it is reached through the context, and avformat_free_context
    // does not release pb.
    FreeDynBuf(oc);
    avformat_free_context(oc);
}

// Read straight from the files, because the parameters are needed when tests are registered,
// before any suite set-up has loaded the store.
std::vector<std::string> ShippedIds()
{
    std::vector<std::string> ids;
    for (const Core::Property& tree : ShippedPresetTrees())
        ids.push_back(Text(tree, IPreset::KEY_ID));
    return ids;
}

// The preset id becomes the test's name, so a shipped id may hold only letters, digits and
// underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(Shipped, OfferedPresetTest, ::testing::ValuesIn(ShippedIds()),
                         [](const ::testing::TestParamInfo<std::string>& row) { return row.param; });

}  // namespace
}  // namespace Tavrin::Test
