// The one-pass decode of the common PNG pictures: the same pixels and stream parameters as
// libavcodec's decoder for every sample layout and row filter, everything else left to that
// decoder, and pictures that cannot be had refused before either allocates them.
#include "Engine/Details/AvInput.h"
#include "Engine/Details/KeptPictureBuffer.h"
#include "Engine/Details/PngPicture.h"
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtEndian>

#include <cstring>
#include <fstream>
#include <string>

extern "C" {
#include <libavutil/crc.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

using namespace Tavrin::Engine::Details;

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A picture made by the ffmpeg command line in the fixture folder; empty when it fails.
QByteArray MakePng(const QString& name, const QString& lavfi, const QStringList& outputArgs)
{
    const QString out = QDir(Tavrin::Test::MediaFixture::Folder()).filePath(name);
    QProcess p;
    p.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i", lavfi, "-frames:v", "1"}
                          + outputArgs + QStringList{out});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return ReadAll(out);
}

QByteArray Chunk(const char* type, const QByteArray& body)
{
    QByteArray c(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(body.size()), c.data());
    c += QByteArray(type, 4) + body;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.constData() + 4);
    const quint32 crc = av_crc(av_crc_get_table(AV_CRC_32_IEEE_LE), 0xffffffffU, bytes, static_cast<size_t>(c.size() - 4)) ^ 0xffffffffU;
    QByteArray tail(4, '\0');
    qToBigEndian<quint32>(crc, tail.data());
    return c + tail;
}

// The chunks of a file, in order: type and whole chunk.
QList<QPair<QByteArray, QByteArray>> ChunksOf(const QByteArray& png)
{
    QList<QPair<QByteArray, QByteArray>> chunks;
    int pos = 8;
    while (pos + 12 <= png.size()) {
        const int length = static_cast<int>(qFromBigEndian<quint32>(png.constData() + pos));
        chunks.append({png.mid(pos + 4, 4), png.mid(pos, 12 + length)});
        pos += 12 + length;
    }
    return chunks;
}

// The file with `extra` placed before the chunk of type `before`.
QByteArray Inserted(const QByteArray& png, const QByteArray& extra, const char* before)
{
    QByteArray out = png.left(8);
    bool placed = false;
    for (const auto& [type, whole] : ChunksOf(png)) {
        if (!placed && type == before) {
            out += extra;
            placed = true;
        }
        out += whole;
    }
    return out;
}

FramePtr DecodeWithLibavcodec(const QByteArray& png)
{
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_PNG);
    CodecContextPtr dec(avcodec_alloc_context3(codec));
    dec->thread_count = 1;
    if (avcodec_open2(dec.get(), codec, nullptr) < 0)
        return nullptr;
    PacketPtr pkt = MakePacket();
    if (av_new_packet(pkt.get(), png.size()) < 0)
        return nullptr;
    std::memcpy(pkt->data, png.constData(), static_cast<size_t>(png.size()));
    FramePtr frame = MakeFrame();
    if (avcodec_send_packet(dec.get(), pkt.get()) < 0 || avcodec_receive_frame(dec.get(), frame.get()) < 0)
        return nullptr;
    return frame;
}

FramePtr DecodeFast(const QByteArray& png)
{
    return DecodeCommonPng(reinterpret_cast<const std::uint8_t*>(png.constData()), static_cast<std::size_t>(png.size()));
}

// Rows compared byte for byte; a message naming the first that differs.
std::string SamePicture(const AVFrame& want, const AVFrame& got)
{
    if (want.format != got.format || want.width != got.width || want.height != got.height)
        return std::string("format or size: ") + av_get_pix_fmt_name(static_cast<AVPixelFormat>(want.format)) + " against "
            + (av_get_pix_fmt_name(static_cast<AVPixelFormat>(got.format)) ? av_get_pix_fmt_name(static_cast<AVPixelFormat>(got.format)) : "none");
    const int bytes = av_image_get_linesize(static_cast<AVPixelFormat>(want.format), want.width, 0);
    for (int y = 0; y < want.height; ++y)
        if (std::memcmp(want.data[0] + y * want.linesize[0], got.data[0] + y * got.linesize[0], static_cast<size_t>(bytes)) != 0)
            return "row " + std::to_string(y) + " differs";
    return {};
}

QString Written(const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(Tavrin::Test::MediaFixture::Folder()).filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

// A noisy picture: every filter matters and the data spreads over several chunks. An odd width
// leaves no row a multiple of a vector.
constexpr char kNoise[] = "mandelbrot=size=97x61,noise=alls=40:allf=t,format=rgba,colorchannelmixer=aa=0.6";

class CommonPng : public testing::TestWithParam<std::tuple<const char*, const char*>> {};

TEST_P(CommonPng, DecodesTheSamePixelsAsLibavcodec)
{
    const auto [pixelFormat, filter] = GetParam();
    const QByteArray png = MakePng(QString("png_%1_%2.png").arg(pixelFormat, filter), kNoise, {"-pix_fmt", pixelFormat, "-pred", filter});
    ASSERT_FALSE(png.isEmpty());
    const FramePtr want = DecodeWithLibavcodec(png);
    ASSERT_NE(want, nullptr);
    const FramePtr got = DecodeFast(png);
    ASSERT_NE(got, nullptr) << "a common PNG left to libavcodec";
    EXPECT_EQ(SamePicture(*want, *got), "");
}

// "mixed" lets the encoder pick the filter of each row.
INSTANTIATE_TEST_SUITE_P(Layouts, CommonPng,
                         testing::Combine(testing::Values("rgb24", "rgba", "gray", "ya8", "gray16be", "ya16be", "rgb48be", "rgba64be"),
                                          testing::Values("mixed", "paeth", "avg", "sub", "up")),
                         [](const testing::TestParamInfo<std::tuple<const char*, const char*>>& row) {
                             return std::string(std::get<0>(row.param)) + "_" + std::get<1>(row.param);
                         });

QByteArray Header(quint32 width, quint32 height, char depth, char colourType, char interlace = 0)
{
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = depth;
    header[9] = colourType;
    header[12] = interlace;
    return header;
}

// A file of the header, the chunks and the end.
QByteArray PngOf(const QByteArray& header, const QByteArray& chunks)
{
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) + chunks + Chunk("IEND", {});
}

QByteArray Zlib(const QByteArray& bytes)
{
    return qCompress(bytes).mid(4);  // qCompress puts the length first
}

// The bytes of a picture with hand-made image data: 4x2 RGB, both rows with the given filter byte.
QByteArray HandMadePng(char filterByte)
{
    QByteArray rows;
    for (int y = 0; y < 2; ++y)
        rows += filterByte + QByteArray(12, '\x40');
    return PngOf(Header(4, 2, 8, 2), Chunk("IDAT", Zlib(rows)));
}

struct Refused {
    const char* name;
    QByteArray (*make)();
};

void PrintTo(const Refused& r, std::ostream* os)
{
    *os << r.name;
}

QByteArray NoisyRgb()
{
    return MakePng("refused_base.png", kNoise, {"-pix_fmt", "rgb24", "-pred", "mixed"});
}

class OtherPng : public testing::TestWithParam<Refused> {};

// Pictures of other kinds, damaged files and files cut short are libavcodec's to decode
// (or to refuse) as before.
TEST_P(OtherPng, IsLeftToLibavcodec)
{
    const QByteArray png = GetParam().make();
    ASSERT_FALSE(png.isEmpty());
    EXPECT_EQ(DecodeFast(png), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OtherPng,
    testing::Values(
        Refused{"Palette", [] { return MakePng("refused_pal8.png", kNoise, {"-pix_fmt", "pal8"}); }},
        Refused{"OneBitGrey", [] { return MakePng("refused_monob.png", kNoise, {"-pix_fmt", "monob"}); }},
        Refused{"TransparencyChunk", [] { return Inserted(NoisyRgb(), Chunk("tRNS", QByteArray(6, '\0')), "IDAT"); }},
        Refused{"Interlaced",
                [] {
                    QByteArray png = NoisyRgb();
                    QByteArray header = png.mid(16, 13);
                    header[12] = 1;
                    return png.left(8) + Chunk("IHDR", header) + png.mid(8 + 25);
                }},
        Refused{"CutShort",
                [] {
                    const QByteArray png = NoisyRgb();
                    QByteArray out = png.left(8);
                    int data = 0;
                    for (const auto& [type, whole] : ChunksOf(png))
                        if (type != "IDAT" || ++data <= 2)
                            out += whole;
                    return data > 2 ? out : QByteArray();
                }},
        Refused{"DamagedData",
                [] {
                    QByteArray png = NoisyRgb();
                    for (int i = png.size() / 2; i < png.size() / 2 + 16; ++i)
                        png[i] = static_cast<char>(png[i] ^ 0x5a);
                    return png;
                }},
        Refused{"UnknownRowFilter", [] { return HandMadePng('\x05'); }},
        Refused{"PixelAspectAfterTheData",
                [] {
                    QByteArray aspect(9, '\0');
                    qToBigEndian<quint32>(2, aspect.data());
                    qToBigEndian<quint32>(3, aspect.data() + 4);
                    return Inserted(HandMadePng('\x00'), Chunk("pHYs", aspect), "IEND");
                }},
        Refused{"NotAPng", [] { return QByteArray(64, '\x11'); }},
        // Read by libavcodec for its fixed size, whatever the chunk's length.
        Refused{"GammaOfAnotherLength", [] { return Inserted(NoisyRgb(), Chunk("gAMA", QByteArray(8, '\x01')), "IDAT"); }},
        Refused{"OnlyEmptyDataChunks", [] { return PngOf(Header(4, 2, 8, 2), Chunk("IDAT", {}) + Chunk("IDAT", {})); }}),
    [](const testing::TestParamInfo<Refused>& row) { return std::string(row.param.name); });

TEST(CommonPngRow, HandMadeFilterBytesDecode)
{
    for (const char filter : {'\x00', '\x01', '\x02', '\x03', '\x04'}) {
        const QByteArray png = HandMadePng(filter);
        const FramePtr want = DecodeWithLibavcodec(png);
        ASSERT_NE(want, nullptr);
        const FramePtr got = DecodeFast(png);
        ASSERT_NE(got, nullptr) << "filter " << int(filter);
        EXPECT_EQ(SamePicture(*want, *got), "") << "filter " << int(filter);
    }
}

struct Profile {
    const char* name;
    QByteArray body;  // of the chunk
    bool libavcodecDecodes;
};

void PrintTo(const Profile& p, std::ostream* os)
{
    *os << p.name;
}

QByteArray ProfileBytes()
{
    QByteArray profile;
    for (int i = 0; i < 3000; ++i)
        profile += static_cast<char>(i * 7 % 251);
    return profile;
}

class ColourProfile : public testing::TestWithParam<Profile> {};

// libavcodec refuses the whole picture for a profile it cannot read: the fast road shows no
// picture that it refuses, and still takes the profiles it reads.
TEST_P(ColourProfile, PictureDecodesAsWithLibavcodec)
{
    const QByteArray png = Inserted(HandMadePng('\x04'), Chunk("iCCP", GetParam().body), "IDAT");
    const FramePtr want = DecodeWithLibavcodec(png);
    ASSERT_EQ(want != nullptr, GetParam().libavcodecDecodes);
    const FramePtr got = DecodeFast(png);
    if (!want) {
        EXPECT_TRUE(got == nullptr) << "a picture libavcodec refuses was decoded";
        return;
    }
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(SamePicture(*want, *got), "");
}

INSTANTIATE_TEST_SUITE_P(
    Chunks, ColourProfile,
    testing::Values(Profile{"Whole", QByteArray("sRGB\0\0", 6) + Zlib(ProfileBytes()), true},
                    Profile{"CutShort", QByteArray("sRGB\0\0", 6) + Zlib(ProfileBytes()).left(200), true},
                    Profile{"NotDeflate", QByteArray("sRGB\0\0", 6) + QByteArray(40, '\x5a'), false},
                    Profile{"WrongChecksum", QByteArray("sRGB\0\0", 6) + Zlib(ProfileBytes()).chopped(1) + '\xee', false},
                    Profile{"UnknownCompression", QByteArray("sRGB\0\1", 6) + Zlib(ProfileBytes()), false},
                    Profile{"NameTooLong", QByteArray(80, 'n') + QByteArray("\0\0", 2) + Zlib(ProfileBytes()), false}),
    [](const testing::TestParamInfo<Profile>& row) { return std::string(row.param.name); });

// The peak resident memory (VmHWM) starts again from the current (VmRSS).
void ResetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A memory figure of this process's status, in MB; -1 when it is not there.
long MemoryMb(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1)) / 1024;
    return -1;
}

long PeakMemoryMb()
{
    return MemoryMb("VmHWM");
}

long CurrentMemoryMb()
{
    return MemoryMb("VmRSS");
}

// Below what any of the pictures asked for would take.
constexpr long kSmallGrowthMb = 64;

struct Demanding {
    const char* name;
    QByteArray (*make)();
    Tavrin::Proc::TranscodingErrors code;
    bool damaged;
};

void PrintTo(const Demanding& d, std::ostream* os)
{
    *os << d.name;
}

// Image data of a few bytes for a picture of 64-bit pixels.
QByteArray Bomb(quint32 side, char interlace)
{
    return PngOf(Header(side, side, 16, 6, interlace), Chunk("IDAT", Zlib(QByteArray(1000, '\0'))));
}

class DemandingPng : public testing::TestWithParam<Demanding> {};

// A picture whose header asks for more than its data can fill, or for more pixels than are
// decoded, is refused when loaded, before either road allocates it.
TEST_P(DemandingPng, IsRefusedWithoutTakingItsMemory)
{
    const Demanding& row = GetParam();
    const QString path = Written(QString("demanding_%1.png").arg(row.name), row.make());
    ASSERT_FALSE(path.isEmpty());
    InputRequest request;
    request.files = {Tavrin::ioPath(path.toStdString())};
    request.keepStillPicture = true;
    ResetPeakMemory();
    const long before = CurrentMemoryMb();
    ASSERT_GT(before, 0);
    const OpenedInput opened = OpenLocalInput(request);
    EXPECT_LT(PeakMemoryMb() - before, kSmallGrowthMb);
    EXPECT_FALSE(opened.Ok());
    EXPECT_EQ(opened.code, row.code) << opened.description;
    EXPECT_EQ(opened.damaged, row.damaged) << opened.description;
}

INSTANTIATE_TEST_SUITE_P(
    Headers, DemandingPng,
    testing::Values(// 74 bytes asking for 2 GB, more pixels than are decoded too.
                    Demanding{"Bomb", [] { return Bomb(16000, 0); }, Tavrin::Proc::UNSUPPORTED_RESOLUTION, false},
                    // Fewer pixels than the limit: 1 GB.
                    Demanding{"SmallerBomb", [] { return Bomb(11000, 0); }, Tavrin::Proc::STREAM_INFO_NOT_FOUND, true},
                    Demanding{"InterlacedBomb", [] { return Bomb(11000, 1); }, Tavrin::Proc::STREAM_INFO_NOT_FOUND, true},
                    // Data enough to fill it, but one row more than the largest picture decoded.
                    Demanding{"TooManyPixels",
                              [] { return PngOf(Header(16384, 8193, 8, 0), Chunk("IDAT", QByteArray(300000, '\x5a'))); },
                              Tavrin::Proc::UNSUPPORTED_RESOLUTION, false}),
    [](const testing::TestParamInfo<Demanding>& row) { return std::string(row.param.name); });

// A fresh buffer for a large picture comes zeroed without its pages written: a damaged file
// whose data fills a few rows takes the memory of those rows only.
TEST(KeptPictureBytes, FreshBufferTakesMemoryOnlyWhereWritten)
{
    constexpr std::size_t kBytes = std::size_t{256} << 20;
    ResetPeakMemory();
    const long before = CurrentMemoryMb();
    AVBufferRef* buffer = KeptPictureBytes(kBytes, true);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->data[0] | buffer->data[kBytes / 2] | buffer->data[kBytes - 1], 0);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer->data) % 64, 0U);
    EXPECT_LT(PeakMemoryMb() - before, kSmallGrowthMb);
    av_buffer_unref(&buffer);
}

struct Opened {
    const char* name;
    const char* lavfi;
    QStringList outputArgs;
    const char* transparencyChunk;  // inserted before the data when set: 6 bytes of RGB
};

void PrintTo(const Opened& o, std::ostream* os)
{
    *os << o.name;
}

class StillPngOpened : public testing::TestWithParam<Opened> {};

// Opened for the preview, a PNG's stream has the parameters libavformat alone reads, and the
// picture kept is the one libavcodec decodes, on either road.
TEST_P(StillPngOpened, HasTheStreamAndPictureOfLibavformatAlone)
{
    const Opened& row = GetParam();
    QByteArray png = MakePng(QString("opened_%1.png").arg(row.name), row.lavfi, row.outputArgs);
    ASSERT_FALSE(png.isEmpty());
    if (row.transparencyChunk)
        png = Inserted(png, Chunk("tRNS", QByteArray(row.transparencyChunk, 6)), "IDAT");
    const QString path = Written(QString("opened_%1_final.png").arg(row.name), png);
    ASSERT_FALSE(path.isEmpty());

    AVFormatContext* alone = nullptr;
    ASSERT_GE(avformat_open_input(&alone, path.toUtf8().constData(), nullptr, nullptr), 0);
    const InputContextPtr aloneCtx(alone, InputContextDeleter{false});
    ASSERT_GE(avformat_find_stream_info(alone, nullptr), 0);

    InputRequest request;
    request.files = {Tavrin::ioPath(path.toStdString())};
    request.keepStillPicture = true;
    const OpenedInput ours = OpenLocalInput(request);
    ASSERT_TRUE(ours.Ok()) << ours.description;
    ASSERT_EQ(ours.ctx->nb_streams, 1U);
    ASSERT_NE(ours.stillPicture, nullptr);

    const AVStream* a = alone->streams[0];
    const AVStream* b = ours.ctx->streams[0];
    const AVCodecParameters* p = a->codecpar;
    const AVCodecParameters* q = b->codecpar;
    EXPECT_STREQ(av_get_pix_fmt_name(static_cast<AVPixelFormat>(q->format)), av_get_pix_fmt_name(static_cast<AVPixelFormat>(p->format)));
    EXPECT_EQ(q->width, p->width);
    EXPECT_EQ(q->height, p->height);
    EXPECT_EQ(q->sample_aspect_ratio.num, p->sample_aspect_ratio.num);
    EXPECT_EQ(q->sample_aspect_ratio.den, p->sample_aspect_ratio.den);
    EXPECT_EQ(b->sample_aspect_ratio.num, a->sample_aspect_ratio.num);
    EXPECT_EQ(b->sample_aspect_ratio.den, a->sample_aspect_ratio.den);
    EXPECT_EQ(q->color_range, p->color_range);
    EXPECT_EQ(q->color_primaries, p->color_primaries);
    EXPECT_EQ(q->color_trc, p->color_trc);
    EXPECT_EQ(q->color_space, p->color_space);
    EXPECT_EQ(q->chroma_location, p->chroma_location);
    EXPECT_EQ(q->field_order, p->field_order);
    EXPECT_EQ(q->bits_per_raw_sample, p->bits_per_raw_sample);
    EXPECT_EQ(q->bits_per_coded_sample, p->bits_per_coded_sample);
    EXPECT_EQ(q->profile, p->profile);
    EXPECT_EQ(q->level, p->level);
    EXPECT_EQ(q->codec_tag, p->codec_tag);
    EXPECT_EQ(av_cmp_q(b->r_frame_rate, a->r_frame_rate), 0);
    EXPECT_EQ(av_cmp_q(b->avg_frame_rate, a->avg_frame_rate), 0);

    const FramePtr want = DecodeWithLibavcodec(png);
    ASSERT_NE(want, nullptr);
    EXPECT_EQ(SamePicture(*want, *ours.stillPicture), "");
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, StillPngOpened,
    testing::Values(Opened{"FlatOneChunk", "testsrc=size=320x240:rate=1", {"-pix_fmt", "rgb24"}, nullptr},
                    Opened{"NoisyRgba", kNoise, {"-pix_fmt", "rgba"}, nullptr},
                    Opened{"SixteenBitGrey", kNoise, {"-pix_fmt", "gray16be"}, nullptr},
                    // Rows of whole vectors, 192 bytes: moved to aligned lines, none onto another.
                    Opened{"SixteenBitRowsOfWholeVectors", "mandelbrot=size=32x24,noise=alls=40:allf=t", {"-pix_fmt", "rgb48be"},
                           nullptr},
                    Opened{"PixelAspect", "testsrc=size=320x240:rate=1,setsar=2/3", {"-pix_fmt", "rgb24"}, nullptr},
                    Opened{"Resolution", "testsrc=size=320x240:rate=1", {"-pix_fmt", "rgb24", "-dpi", "300"}, nullptr},
                    Opened{"ColourChunks", "testsrc=size=320x240:rate=1",
                           {"-pix_fmt", "rgb24", "-color_trc", "iec61966-2-1", "-color_primaries", "bt709"}, nullptr},
                    Opened{"Palette", kNoise, {"-pix_fmt", "pal8"}, nullptr},
                    Opened{"TransparencyChunk", kNoise, {"-pix_fmt", "rgb24"}, "\0\0\0\0\0\0"}),
    [](const testing::TestParamInfo<Opened>& row) { return std::string(row.param.name); });

}  // namespace
