/*
 * Checks the lookup layer between the program's own text ids and FFmpeg: file extensions,
 * containers, codecs, channel layouts and implementation lists. Most tests pair known ids with an
 * unknown or empty one, because the lookups answer those with an empty value, a null pointer or
 * AV_CODEC_ID_NONE and do not throw. The later tests also cover the codec descriptions, whose
 * getters read their values from a property tree.
 */
#include "Conf/FFmpegIds.h"
#include "Conf/FormatSupport.h"
#include "Conf/IFormatCodecAudio.h"
#include "Conf/IFormatCodecSubtitle.h"
#include "Conf/IFormatCodecVideo.h"
#include "Conf/IFormatFile.h"
#include "Conf/ImplLists.h"
#include "Conf/LayoutRecord.h"
#include "Shared/ImplNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace Tavrin::Conf;

namespace {

bool Contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

TEST(FormatSupportTest, GroupsListWhatFfmpegReads)
{
    // The three lists are kept as variables because the checks on form further down run over all
    // of them.
    const auto video = GetSupportedFormatExtensions(IFormatFile::GROUP_ALL_VIDEO);
    const auto audio = GetSupportedFormatExtensions(IFormatFile::GROUP_ALL_AUDIO);
    const auto images = GetSupportedFormatExtensions(IFormatFile::GROUP_ALL_IMAGES);
    for (const char* ext : {"mp4", "mkv", "avi", "mov", "webm", "mpg", "ts", "flv", "gif", "vob"})
        EXPECT_TRUE(Contains(video, ext)) << ext;
    for (const char* ext : {"mp3", "wav", "flac", "m4a", "aac", "ogg", "wma"})
        EXPECT_TRUE(Contains(audio, ext)) << ext;
    for (const char* ext : {"png", "jpg", "jpeg", "bmp", "tiff"})
        EXPECT_TRUE(Contains(images, ext)) << ext;
    // Subtitles, text and pictures are not videos.
    for (const char* ext : {"srt", "ass", "txt", "png", "mp3", "m3u8", "mpd"})
        EXPECT_FALSE(Contains(video, ext)) << ext;
    // MP4 can hold sound alone, yet it is filed under video only.
    EXPECT_FALSE(Contains(audio, "mp4"));

    // Checks the form of each list: sorted, no duplicates, no dots and no capitals. Looking at
    // neighbours is enough to find duplicates only because the list is sorted. Callers may
    // therefore compare with a bare lower-case extension such as "mp4", but not with ".mp4" or
    // "MP4".
    for (const auto* list : {&video, &audio, &images}) {
        EXPECT_TRUE(std::is_sorted(list->begin(), list->end()));
        EXPECT_EQ(std::adjacent_find(list->begin(), list->end()), list->end());
        for (const std::string& ext : *list) {
            EXPECT_EQ(ext.find('.'), std::string::npos) << ext;
            EXPECT_TRUE(std::none_of(ext.begin(), ext.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) << ext;
        }
    }
    // An unknown group gives an empty list, not an exception.
    EXPECT_TRUE(GetSupportedFormatExtensions("GROUP_NONE").empty());
}

TEST(FormatSupportTest, TipsAreShortAsciiHints)
{
    for (const std::string& group :
         {IFormatFile::GROUP_ALL_VIDEO, IFormatFile::GROUP_ALL_AUDIO, IFormatFile::GROUP_ALL_IMAGES}) {
        const std::string tip = GetFormatExtentionTip(group);
        EXPECT_FALSE(tip.empty()) << group;
        // The cast matters where char is signed: a byte such as 0xC3 would be negative there and
        // pass as smaller than 0x80.
        EXPECT_TRUE(std::all_of(tip.begin(), tip.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    }
    // Tips show extensions in capitals, unlike the lower-case lists above.
    EXPECT_NE(GetFormatExtentionTip(IFormatFile::GROUP_ALL_VIDEO).find("MP4"), std::string::npos);
    EXPECT_TRUE(GetFormatExtentionTip("GROUP_NONE").empty());
}

// The two answers expected for one container. Both are false for video and subtitle containers and
// for unknown ids; no row has both true.
struct ContainerRow {
    const char* container;
    bool image;
    bool audio;
};

class ContainerKinds : public testing::TestWithParam<ContainerRow> {};

// Asks both questions of every container, so a container that wrongly slips into the other group
// is noticed as well.
TEST_P(ContainerKinds, AreToldApart)
{
    EXPECT_EQ(IsImageContainer(GetParam().container), GetParam().image);
    EXPECT_EQ(IsAudioContainer(GetParam().container), GetParam().audio);
}

// GIF counts as neither, since it can hold an animation and is listed with the videos. The lookup
// is case sensitive: "png" is an image container, "PNG" is unknown.
INSTANTIATE_TEST_SUITE_P(Containers, ContainerKinds,
                         testing::Values(ContainerRow{"png", true, false}, ContainerRow{"jpg", true, false},
                                         ContainerRow{"bmp", true, false}, ContainerRow{"gif", false, false},
                                         ContainerRow{"mp4", false, false}, ContainerRow{"mkv", false, false},
                                         ContainerRow{"avi", false, false}, ContainerRow{"mp3", false, true},
                                         ContainerRow{"wav", false, true}, ContainerRow{"flac", false, true},
                                         ContainerRow{"m4a", false, true}, ContainerRow{"srt", false, false},
                                         ContainerRow{"", false, false}, ContainerRow{"PNG", false, false},
                                         ContainerRow{"nonsense", false, false}),
                         [](const testing::TestParamInfo<ContainerRow>& row) {
                             // GoogleTest does not accept an empty test name, so the row with the
                             // empty container id gets a word instead.
                             const std::string name = row.param.container;
                             return name.empty() ? std::string("Empty") : name;
                         });

// One text id and the FFmpeg codec it stands for, used in both directions.
struct CodecRow {
    std::string id;
    AVCodecID codec;
};

class CodecIds : public testing::TestWithParam<CodecRow> {};

// The mapping must survive the round trip, so no two of these ids may share an FFmpeg codec. With
// a shared one, the way back could return only one id and the other row would fail.
TEST_P(CodecIds, MapToFfmpegAndBack)
{
    EXPECT_EQ(ToAVCodecID(GetParam().id), GetParam().codec);
    EXPECT_EQ(FromAVCodecID(GetParam().codec), GetParam().id);
}

// Close relatives have rows of their own, such as SRT and SubRip or ASS and SSA, because FFmpeg
// keeps separate ids for them and neither may be folded into the other. The text id is also the
// test name, which limits it to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Codecs, CodecIds,
    testing::Values(CodecRow{IFormatCodecVideo::CODEC_ID_H264, AV_CODEC_ID_H264},
                    CodecRow{IFormatCodecVideo::CODEC_ID_H265, AV_CODEC_ID_HEVC},
                    CodecRow{IFormatCodecVideo::CODEC_ID_MPEG1VIDEO, AV_CODEC_ID_MPEG1VIDEO},
                    CodecRow{IFormatCodecVideo::CODEC_ID_MPEG2VIDEO, AV_CODEC_ID_MPEG2VIDEO},
                    CodecRow{IFormatCodecVideo::CODEC_ID_MPEG4, AV_CODEC_ID_MPEG4},
                    CodecRow{IFormatCodecVideo::CODEC_ID_VP8, AV_CODEC_ID_VP8},
                    CodecRow{IFormatCodecVideo::CODEC_ID_FLV1, AV_CODEC_ID_FLV1},
                    CodecRow{IFormatCodecAudio::CODEC_ID_AC3, AV_CODEC_ID_AC3},
                    CodecRow{IFormatCodecAudio::CODEC_ID_AMR_NB, AV_CODEC_ID_AMR_NB},
                    CodecRow{IFormatCodecAudio::CODEC_ID_MP3, AV_CODEC_ID_MP3},
                    CodecRow{IFormatCodecAudio::CODEC_ID_VORBIS, AV_CODEC_ID_VORBIS},
                    CodecRow{IFormatCodecAudio::CODEC_ID_ALAC, AV_CODEC_ID_ALAC},
                    CodecRow{IFormatCodecAudio::CODEC_ID_PCM_S16LE, AV_CODEC_ID_PCM_S16LE},
                    CodecRow{IFormatCodecAudio::CODEC_ID_PCM_S16BE, AV_CODEC_ID_PCM_S16BE},
                    CodecRow{IFormatCodecAudio::CODEC_ID_FLAC, AV_CODEC_ID_FLAC},
                    CodecRow{IFormatCodecAudio::CODEC_ID_WMALOSSLESS, AV_CODEC_ID_WMALOSSLESS},
                    CodecRow{IFormatCodecAudio::CODEC_ID_WMAPRO, AV_CODEC_ID_WMAPRO},
                    CodecRow{IFormatCodecAudio::CODEC_ID_WMAV1, AV_CODEC_ID_WMAV1},
                    CodecRow{IFormatCodecAudio::CODEC_ID_WMAV2, AV_CODEC_ID_WMAV2},
                    CodecRow{IFormatCodecAudio::CODEC_ID_WMAVOICE, AV_CODEC_ID_WMAVOICE},
                    CodecRow{IFormatCodecSubtitle::CODEC_ID_SRT, AV_CODEC_ID_SRT},
                    CodecRow{IFormatCodecSubtitle::CODEC_ID_SUBRIP, AV_CODEC_ID_SUBRIP},
                    CodecRow{IFormatCodecSubtitle::CODEC_ID_TEXT, AV_CODEC_ID_TEXT},
                    CodecRow{IFormatCodecSubtitle::CODEC_ID_ASS, AV_CODEC_ID_ASS},
                    CodecRow{IFormatCodecSubtitle::CODEC_ID_SSA, AV_CODEC_ID_SSA}),
    [](const testing::TestParamInfo<CodecRow>& row) { return row.param.id; });

TEST(FormatSupportTest, AutoAndUnknownCodecsHaveNoFfmpegCodec)
{
    // Three different inputs end at AV_CODEC_ID_NONE: the automatic choice, an empty id and an
    // unknown one. The way back gives an empty string for all of them, so it cannot tell which one
    // it was.
    EXPECT_EQ(ToAVCodecID(IFormatCodec::CODEC_ID_AUTO), AV_CODEC_ID_NONE);
    EXPECT_EQ(ToAVCodecID(""), AV_CODEC_ID_NONE);
    EXPECT_EQ(ToAVCodecID("no_such_codec"), AV_CODEC_ID_NONE);
    EXPECT_EQ(FromAVCodecID(AV_CODEC_ID_NONE), "");
    // These two expect an FFmpeg build with the FLAC encoder and an H.264 decoder, both of which
    // FFmpeg brings itself.
    EXPECT_TRUE(CanEncode(IFormatCodecAudio::CODEC_ID_FLAC));
    EXPECT_TRUE(CanDecode(IFormatCodecVideo::CODEC_ID_H264));
    // "auto" has to be settled to a real codec before anyone asks for an encoder.
    EXPECT_FALSE(CanEncode(IFormatCodec::CODEC_ID_AUTO));
}

TEST(FormatSupportTest, ContainersFindTheirMuxerAndInputsTheirId)
{
    // Covers subtitle and picture containers besides the usual audio and video ones, as they are
    // written through a muxer too.
    for (const std::string& c : {IFormatFile::FORMAT_MP4, IFormatFile::FORMAT_MKV, IFormatFile::FORMAT_AVI,
                                 IFormatFile::FORMAT_GIF, IFormatFile::FORMAT_MP3, IFormatFile::FORMAT_WAV,
                                 IFormatFile::FORMAT_SRT, IFormatFile::FORMAT_ASS, std::string("png")})
        EXPECT_NE(FindMuxer(c), nullptr) << c;
    // A null pointer is the answer for an unknown or empty container, so callers must check before
    // they use the muxer.
    EXPECT_EQ(FindMuxer("nonsense"), nullptr);
    EXPECT_EQ(FindMuxer(""), nullptr);
    EXPECT_FALSE(CanMux("nonsense"));

    // FFmpeg reads MOV, MP4 and their relatives with one demuxer, so the extension has to decide
    // between them. Its leading dot and its case do not matter: ".MP4" gives "mp4". An extension
    // that does not belong to the family, like "bin", falls back to "mov".
    EXPECT_EQ(ContainerIdOfInput(av_find_input_format("mov"), ".MP4"), "mp4");
    EXPECT_EQ(ContainerIdOfInput(av_find_input_format("mov"), "bin"), "mov");
    EXPECT_EQ(ContainerIdOfInput(av_find_input_format("wav"), "wav"), "wav");
    // The image demuxer likewise serves many formats, and the extension names the one meant.
    EXPECT_EQ(ContainerIdOfInput(av_find_input_format("image2"), "png"), "png");
    // FFmpeg calls this demuxer "matroska", while the program's own id is "mkv".
    EXPECT_EQ(ContainerIdOfInput(av_find_input_format("matroska"), "mkv"), "mkv");
}

TEST(LayoutRecordTest, NamesFfmpegLayouts)
{
    EXPECT_EQ(LayoutRecord::Find(AV_CH_LAYOUT_MONO).name, "mono");
    EXPECT_EQ(LayoutRecord::Find(AV_CH_LAYOUT_STEREO).name, "stereo");
    // FFmpeg has two masks for six channels in 5.1, one with back speakers and one with side
    // speakers. Plain "5.1" names the back version, so the two names must not be swapped.
    EXPECT_EQ(LayoutRecord::Find(AV_CH_LAYOUT_5POINT1_BACK).channels, 6);
    EXPECT_EQ(LayoutRecord::Find(AV_CH_LAYOUT_5POINT1_BACK).name, "5.1");
    EXPECT_EQ(LayoutRecord::Find(AV_CH_LAYOUT_5POINT1).name, "5.1(side)");
    // A mask that matches nothing still gives a record, named "unknown", so the result can be used
    // without a check.
    EXPECT_EQ(LayoutRecord::Find(0).name, "unknown");
    const auto standard = LayoutRecord::GetStandardLayouts();
    EXPECT_TRUE(std::any_of(standard.begin(), standard.end(), [](const LayoutRecord& r) { return r.name == "stereo"; }));
}

TEST(FormatCodecTest, DescriptionsReadTheirTree)
{
    auto video = IFormatCodecVideo::Create();
    EXPECT_EQ(video->GetProperty().GetName(), IFormatCodecVideo::TAG_FORMAT_CODEC_VIDEO);
    // A fresh description is already readable: size 0 x 0 with an aspect of 1:1, and a frame rate
    // that reports itself as not valid.
    EXPECT_EQ(video->GetFrameInfo(), (FrameInfo{0, 0, 1, 1}));
    EXPECT_FALSE(video->GetFrameRate().IsValid());
    // The values go into the tree after the object was created, and the getters below still see
    // them, so they read the tree when called and hold no earlier copy.
    video->GetProperty().SetChildT(IFormatCodecVideo::TAG_WIDTH, 1920);
    video->GetProperty().SetChildT(IFormatCodecVideo::TAG_HEIGHT, 1080);
    video->GetProperty().SetChildT(IFormatCodecVideo::TAG_ASPECTX, 4);
    video->GetProperty().SetChildT(IFormatCodecVideo::TAG_ASPECTY, 3);
    auto& fps = video->GetProperty().GetOrAddChild(IFormatCodecVideo::TAG_FPS);
    fps.SetChildT(IFormatCodecVideo::TAG_NUM, 30000);
    fps.SetChildT(IFormatCodecVideo::TAG_DEN, 1001);
    video->GetProperty().SetChildT(IFormatCodec::TAG_CODEC_ID, IFormatCodecVideo::CODEC_ID_H264);
    EXPECT_EQ(video->GetFrameInfo(), (FrameInfo{1920, 1080, 4, 3}));
    // The rate stays a fraction: 30000/1001 is about 29.97, and rounding it would let sound and
    // picture drift apart over time.
    EXPECT_EQ(video->GetFrameRate(), (Rational{30000, 1001}));
    EXPECT_EQ(video->GetCodecId(), "h264");

    auto audio = IFormatCodecAudio::Create();
    // A layout may be stored as a name. "5.1" resolves to the mask with back speakers, in line
    // with the LayoutRecord test above.
    audio->GetProperty().SetChildT(IFormatCodecAudio::TAG_LAYOUT, "5.1");
    audio->GetProperty().SetChildT(IFormatCodecAudio::TAG_SAMPLE_RATE, 48000);
    audio->GetProperty().SetChildT(IFormatCodecAudio::TAG_SAMPLE_FORMAT, "fltp");
    EXPECT_EQ(audio->GetChannelLayout(), AV_CH_LAYOUT_5POINT1_BACK);
    EXPECT_EQ(audio->GetSampleInfo().sampleRate, 48000);
    EXPECT_EQ(audio->GetSampleInfo().sampleFormat, "fltp");
    // The same key also takes the mask as a number, which replaces the name stored before.
    audio->GetProperty().SetChildT(IFormatCodecAudio::TAG_LAYOUT, static_cast<std::int64_t>(AV_CH_LAYOUT_STEREO));
    EXPECT_EQ(LayoutRecord::Find(audio->GetChannelLayout()).name, "stereo");
    // A name that is not known reads as mask 0, the value LayoutRecord::Find calls "unknown".
    audio->GetProperty().SetChildT(IFormatCodecAudio::TAG_LAYOUT, "no layout");
    EXPECT_EQ(audio->GetChannelLayout(), 0u);
}

TEST(ImplListsTest, SoftwareCodecsBringTheFfmpegImplementation)
{
    // Looks for the FFmpeg entry anywhere in the list, as hardware implementations may stand
    // beside it on some machines.
    const auto flacEncoders = GetEncoderImplList(IFormatCodecAudio::CODEC_ID_FLAC);
    EXPECT_NE(std::find(flacEncoders.begin(), flacEncoders.end(), Tavrin::Proc::ImplNames::FFMPEG), flacEncoders.end());
    const auto h264Decoders = GetDecoderImplList(IFormatCodecVideo::CODEC_ID_H264);
    EXPECT_NE(std::find(h264Decoders.begin(), h264Decoders.end(), Tavrin::Proc::ImplNames::FFMPEG), h264Decoders.end());
    // A set drops repeats, so equal sizes mean that each implementation is listed once.
    for (const auto& list : {flacEncoders, h264Decoders})
        EXPECT_EQ(std::set<std::string>(list.begin(), list.end()).size(), list.size());
    // The automatic choice and unknown ids give empty lists, so a caller must not take the first
    // entry unchecked.
    EXPECT_TRUE(GetEncoderImplList(IFormatCodec::CODEC_ID_AUTO).empty());
    EXPECT_TRUE(GetDecoderImplList("no_such_codec").empty());
    // Decoders that exist without an encoder.
    EXPECT_TRUE(GetEncoderImplList(IFormatCodecAudio::CODEC_ID_WMAVOICE).empty());
    // Encoder and decoder lists are independent: a codec that can be read need not be offered for
    // writing.
    EXPECT_FALSE(GetDecoderImplList(IFormatCodecAudio::CODEC_ID_WMAVOICE).empty());
}
