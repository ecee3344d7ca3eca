// The generated fixtures are what the media tests assume they are.
#include "support/MediaFixture.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <QFileInfo>

using Tavrin::Test::Media;
using Tavrin::Test::MediaFixture;

namespace {

// The number of streams of each type that libavformat should find in the file.
struct Expected {
    Media kind;
    int video;
    int audio;
    int subtitles;
};

class MediaFixtureFiles : public testing::TestWithParam<Expected> {};

TEST_P(MediaFixtureFiles, HaveTheirStreams)
{
    const Expected e = GetParam();
    const QByteArray path = MediaFixture::Path(e.kind).toUtf8();
    // Stops here if the fixture could not be made, before libavformat is given an empty name.
    ASSERT_FALSE(path.isEmpty());
    AVFormatContext* ctx = nullptr;
    ASSERT_EQ(avformat_open_input(&ctx, path.constData(), nullptr, nullptr), 0);
    // Reads some packets as well, since not every container describes its streams fully in the
    // header.
    ASSERT_GE(avformat_find_stream_info(ctx, nullptr), 0);
    int v = 0, a = 0, s = 0;
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        switch (ctx->streams[i]->codecpar->codec_type) {
        case AVMEDIA_TYPE_VIDEO: ++v; break;
        case AVMEDIA_TYPE_AUDIO: ++a; break;
        case AVMEDIA_TYPE_SUBTITLE: ++s; break;
        default: break;
        }
    }
    // Frees the context and sets ctx to null; the counts were taken before, so the checks below no
    // longer need it.
    avformat_close_input(&ctx);
    EXPECT_EQ(v, e.video);
    EXPECT_EQ(a, e.audio);
    EXPECT_EQ(s, e.subtitles);
}

// Still images count as one video stream, as libavformat presents a picture as a video of one
// frame.
INSTANTIATE_TEST_SUITE_P(All, MediaFixtureFiles,
                         testing::Values(Expected{Media::Mp4, 1, 1, 0}, Expected{Media::Mkv, 1, 1, 0}, Expected{Media::Avi, 1, 1, 0},
                                         Expected{Media::Mp3, 0, 1, 0}, Expected{Media::Wav, 0, 1, 0}, Expected{Media::Png, 1, 0, 0},
                                         Expected{Media::Jpeg, 1, 0, 0}, Expected{Media::MultiTrackMkv, 1, 2, 1}));

TEST(MediaFixtureBadFiles, AreWhatTheyClaim)
{
    EXPECT_EQ(QFileInfo(MediaFixture::Path(Media::ZeroByte)).size(), 0);
    EXPECT_GT(QFileInfo(MediaFixture::Path(Media::TextAsMp4)).size(), 0);
    // The order of the two requests does not matter, because making the truncated file makes the
    // MP4 first if needed.
    EXPECT_LT(QFileInfo(MediaFixture::Path(Media::TruncatedMp4)).size(), QFileInfo(MediaFixture::Path(Media::Mp4)).size());
}

}  // namespace
