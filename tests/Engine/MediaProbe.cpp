/*
 * Reads media files back for the tests, through FFmpeg's libraries or by running the ffmpeg
 * program, so that results are measured apart from the engine. The library readers open the file,
 * pick streams, pass packets on to a decoder, a hash or a sum, and free everything before
 * returning. Those that decode send a null packet after the last read, because decoders hold
 * frames back. A file the library readers cannot open gives an empty, zero or null result, which
 * callers have to check; the helpers that run ffmpeg record a test failure themselves.
 */
#include "Engine/MediaProbe.h"

#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <functional>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace Tavrin::Test {

int ProbedFile::Count(const std::string& type) const
{
    return static_cast<int>(std::count_if(streams.begin(), streams.end(), [&](const ProbedStream& s) { return s.type == type; }));
}

// Returns the first match in file order, or null. The pointer leads into this object's own
// streams, so on a temporary result of Probe it may be used only within the same expression.
const ProbedStream* ProbedFile::First(const std::string& type) const
{
    for (const auto& s : streams)
        if (s.type == type)
            return &s;
    return nullptr;
}

// Audio and video are decoded to the end, so their frame counts and durations come from what
// really decodes, not from the header.
ProbedFile Probe(const QString& path)
{
    ProbedFile file;
    AVFormatContext* ctx = nullptr;
    const QByteArray p = path.toUtf8();
    if (avformat_open_input(&ctx, p.constData(), nullptr, nullptr) < 0)
        return file;
    if (avformat_find_stream_info(ctx, nullptr) < 0) {
        // avformat_open_input frees the context itself when it fails, so only the exits after it
        // have to close it.
        avformat_close_input(&ctx);
        return file;
    }
    file.opened = true;
    file.format = ctx->iformat->name;
    // The container's duration is in microseconds: 2000000 becomes 2.0. An unknown one becomes 0.
    file.durationSeconds = ctx->duration == AV_NOPTS_VALUE ? 0 : ctx->duration / 1e6;
    // Shares its index with the file's streams and with file.streams; null means that the stream's
    // packets are counted without decoding.
    std::vector<AVCodecContext*> decoders(ctx->nb_streams, nullptr);
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        const AVCodecParameters* par = ctx->streams[i]->codecpar;
        ProbedStream s;
        s.type = av_get_media_type_string(par->codec_type) ? av_get_media_type_string(par->codec_type) : "";
        s.codec = avcodec_get_name(par->codec_id);
        s.width = par->width;
        s.height = par->height;
        // Weighs the container's ratio against the codec's; 0/1 means that neither gives one.
        const AVRational sar = av_guess_sample_aspect_ratio(ctx, ctx->streams[i], nullptr);
        s.aspectNum = sar.num;
        s.aspectDen = sar.den;
        s.sampleRate = par->sample_rate;
        s.channels = par->ch_layout.nb_channels;
        if (const AVDictionaryEntry* e = av_dict_get(ctx->streams[i]->metadata, "language", nullptr, 0))
            s.language = e->value;
        file.streams.push_back(s);
        if (par->codec_type == AVMEDIA_TYPE_VIDEO || par->codec_type == AVMEDIA_TYPE_AUDIO) {
            const AVCodec* codec = avcodec_find_decoder(par->codec_id);
            AVCodecContext* dec = codec ? avcodec_alloc_context3(codec) : nullptr;
            if (dec && avcodec_parameters_to_context(dec, par) >= 0) {
                // Gives the decoder the unit of packet times, which it needs to correct them when
                // it drops lead-in samples.
                dec->pkt_timebase = ctx->streams[i]->time_base;
                if (avcodec_open2(dec, codec, nullptr) >= 0)
                    decoders[i] = dec;
                else
                    avcodec_free_context(&dec);
            }
        }
    }
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Takes each frame that is ready. A negative return means either that more input is needed or
    // that the stream has ended, so this runs after each packet and once more after the flush.
    auto drain = [&](unsigned i) {
        while (avcodec_receive_frame(decoders[i], frame) >= 0) {
            ProbedStream& s = file.streams[i];
            const AVRational tb = ctx->streams[i]->time_base;
            const int64_t ts = frame->best_effort_timestamp;
            double end = ts == AV_NOPTS_VALUE ? 0 : ts * av_q2d(tb);
            // A frame's time is its start, so its length is added to get the end: 1024 samples at
            // 44100 Hz add 0.023 s.
            if (s.type == "audio")
                end += static_cast<double>(frame->nb_samples) / frame->sample_rate;
            else {
                // The rate is turned over to get one picture's length: at 25/1 the last of 50
                // pictures starts at 1.96 s and ends at 2.0 s. An unknown rate adds nothing.
                const AVRational fr = ctx->streams[i]->avg_frame_rate;
                end += fr.num > 0 ? av_q2d(av_inv_q(fr)) : 0;
                s.width = frame->width;
                s.height = frame->height;
            }
            // Counts from the file's own start: with a start of 1.4 s, an end at 3.4 s gives 2.0
            // s.
            if (ctx->start_time != AV_NOPTS_VALUE)
                end -= ctx->start_time / 1e6;
            // The furthest end wins, so a frame without a time, taken as 0, cannot shorten the
            // result.
            s.durationSeconds = std::max(s.durationSeconds, end);
            ++s.frames;
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(ctx, pkt) >= 0) {
        const unsigned i = static_cast<unsigned>(pkt->stream_index);
        if (decoders[i]) {
            avcodec_send_packet(decoders[i], pkt);
            drain(i);
        } else if (i < file.streams.size()) {
            // For streams without a decoder, such as subtitles, frames is the number of packets.
            ++file.streams[i].frames;
        }
        av_packet_unref(pkt);
    }
    for (unsigned i = 0; i < decoders.size(); ++i)
        if (decoders[i]) {
            avcodec_send_packet(decoders[i], nullptr);
            drain(i);
            avcodec_free_context(&decoders[i]);
        }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avformat_close_input(&ctx);
    return file;
}

// Returns the first picture at or after the given time, or a null image past the end. It decodes
// from the beginning without seeking, so key frames do not matter. Times are the stream's own;
// unlike in Probe, the file's start time is not taken off.
QImage FrameAt(const QString& path, double seconds)
{
    QImage result;
    AVFormatContext* ctx = nullptr;
    const QByteArray p = path.toUtf8();
    if (avformat_open_input(&ctx, p.constData(), nullptr, nullptr) < 0)
        return result;
    avformat_find_stream_info(ctx, nullptr);
    const int index = av_find_best_stream(ctx, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) {
        avformat_close_input(&ctx);
        return result;
    }
    const AVStream* st = ctx->streams[index];
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    AVCodecContext* dec = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(dec, st->codecpar);
    avcodec_open2(dec, codec, nullptr);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool done = false;
    auto take = [&]() {
        while (!done && avcodec_receive_frame(dec, frame) >= 0) {
            const double t = frame->best_effort_timestamp == AV_NOPTS_VALUE ? 0 : frame->best_effort_timestamp * av_q2d(st->time_base);
            // The 1 ms of slack absorbs rounded timestamps: at 30 fps the second picture is due at
            // 0.0333 s, but a container counting in milliseconds stores 0.033.
            if (t + 1e-3 >= seconds) {
                SwsContext* sws = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
                                                 frame->height, AV_PIX_FMT_RGBA, SWS_POINT, nullptr, nullptr, nullptr);
                // The scaler's vector code writes whole blocks past a row's end (a 120-pixel row
                // overran the picture's last line), so it writes into a wider, taller picture.
                QImage padded((frame->width + 63) / 64 * 64, frame->height + 1, QImage::Format_RGBA8888);
                uint8_t* dst[1] = {padded.bits()};
                int dstStride[1] = {static_cast<int>(padded.bytesPerLine())};
                sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
                sws_freeContext(sws);
                // Cuts the padding off again: a 160-pixel row was scaled into one of (160 + 63) /
                // 64 * 64 = 192 pixels.
                result = padded.copy(0, 0, frame->width, frame->height);
                done = true;
            }
            av_frame_unref(frame);
        }
    };
    while (!done && av_read_frame(ctx, pkt) >= 0) {
        if (pkt->stream_index == index) {
            avcodec_send_packet(dec, pkt);
            take();
        }
        av_packet_unref(pkt);
    }
    // The last pictures may still be inside the decoder when the file ends, so a time close to the
    // end is found only after this flush.
    if (!done) {
        avcodec_send_packet(dec, nullptr);
        take();
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    avformat_close_input(&ctx);
    return result;
}

namespace {

// Decodes the best stream of the kind to its end, handing every frame over with its time base.
void DecodeBestStream(const QString& path, AVMediaType type, const std::function<void(const AVFrame*, AVRational)>& onFrame)
{
    AVFormatContext* ctx = nullptr;
    if (avformat_open_input(&ctx, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return;
    avformat_find_stream_info(ctx, nullptr);
    const int index = av_find_best_stream(ctx, type, -1, -1, nullptr, 0);
    const AVCodec* codec = index >= 0 ? avcodec_find_decoder(ctx->streams[index]->codecpar->codec_id) : nullptr;
    // Without a stream or a decoder dec stays null, the reading and the flush are skipped, and
    // onFrame is not called.
    AVCodecContext* dec = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (dec) {
        avcodec_parameters_to_context(dec, ctx->streams[index]->codecpar);
        dec->pkt_timebase = ctx->streams[index]->time_base;
        if (avcodec_open2(dec, codec, nullptr) < 0)
            avcodec_free_context(&dec);
    }
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto take = [&]() {
        while (avcodec_receive_frame(dec, frame) >= 0) {
            // The frame is emptied right after the call, so the callback must copy what it wants
            // to keep.
            onFrame(frame, ctx->streams[index]->time_base);
            av_frame_unref(frame);
        }
    };
    while (dec && av_read_frame(ctx, pkt) >= 0) {
        if (pkt->stream_index == index) {
            avcodec_send_packet(dec, pkt);
            take();
        }
        av_packet_unref(pkt);
    }
    if (dec) {
        avcodec_send_packet(dec, nullptr);
        take();
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    avformat_close_input(&ctx);
}

}  // namespace

QImage ShownPicture(const QString& path)
{
    // The ffmpeg program applies a display rotation by default, so this is the picture as a viewer
    // sees it, while FrameAt gives it as coded.
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-nostdin", "-i", path, "-frames:v", "1", "-f", "image2pipe", "-c:v",
                            "png", "-"});
    // Also false when ffmpeg cannot be started or takes longer than 60 s.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
        ADD_FAILURE() << "ffmpeg cannot show " << path.toStdString() << ": " << ffmpeg.readAllStandardError().toStdString();
        return {};
    }
    return QImage::fromData(ffmpeg.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
}

// Frames without a time are left out, so the list can be shorter than the number of pictures. The
// times are not shifted to start at 0.
std::vector<double> FrameTimes(const QString& path)
{
    std::vector<double> times;
    DecodeBestStream(path, AVMEDIA_TYPE_VIDEO, [&](const AVFrame* frame, AVRational timeBase) {
        if (frame->best_effort_timestamp != AV_NOPTS_VALUE)
            times.push_back(frame->best_effort_timestamp * av_q2d(timeBase));
    });
    // Sorting means that the result says nothing about the order in which the frames came out.
    std::sort(times.begin(), times.end());
    return times;
}

QColor PixelAt(const QString& path, double seconds, int x, int y)
{
    const QImage frame = FrameAt(path, seconds);
    // A time past the end or a point outside the picture gives an invalid colour.
    if (frame.isNull() || x >= frame.width() || y >= frame.height())
        return {};
    return frame.pixelColor(x, y);
}

// The loudest sample of all channels, where 1.0 is full scale; float samples can go beyond it.
double PeakLevel(const QString& path)
{
    double peak = 0;
    DecodeBestStream(path, AVMEDIA_TYPE_AUDIO, [&](const AVFrame* frame, AVRational) {
        const auto fmt = static_cast<AVSampleFormat>(frame->format);
        const bool planar = av_sample_fmt_is_planar(fmt);
        const int channels = frame->ch_layout.nb_channels;
        // Planar sound has one plane for each channel, packed sound has all channels interleaved
        // in one: 1024 stereo samples are 2 planes of 1024 values or 1 of 2048.
        const int planes = planar ? channels : 1;
        const int perPlane = planar ? frame->nb_samples : frame->nb_samples * channels;
        for (int pl = 0; pl < planes; ++pl)
            for (int i = 0; i < perPlane; ++i) {
                double v = 0;
                // Asking for the packed form lets one case serve both layouts. Formats not listed
                // here add 0 to the peak.
                switch (av_get_packed_sample_fmt(fmt)) {
                // Dividing by 32768 maps 16384 to 0.5 and the lowest value, -32768, to exactly 1.0
                // once its sign is dropped.
                case AV_SAMPLE_FMT_S16: v = reinterpret_cast<const int16_t*>(frame->extended_data[pl])[i] / 32768.0; break;
                case AV_SAMPLE_FMT_S32: v = reinterpret_cast<const int32_t*>(frame->extended_data[pl])[i] / 2147483648.0; break;
                case AV_SAMPLE_FMT_FLT: v = reinterpret_cast<const float*>(frame->extended_data[pl])[i]; break;
                default: break;
                }
                peak = std::max(peak, std::abs(v));
            }
    });
    return peak;
}

// One MD5 for each packet of the first stream of the type, in stored order. Equal lists mean the
// same packet bytes in the same order; their times are not compared.
std::vector<std::string> PacketChecksums(const QString& path, const std::string& type)
{
    std::vector<std::string> sums;
    AVFormatContext* ctx = nullptr;
    if (avformat_open_input(&ctx, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return sums;
    int index = -1;
    if (avformat_find_stream_info(ctx, nullptr) >= 0)
        for (unsigned i = 0; i < ctx->nb_streams && index < 0; ++i)
            if (const char* t = av_get_media_type_string(ctx->streams[i]->codecpar->codec_type); t && type == t)
                index = static_cast<int>(i);
    AVPacket* pkt = av_packet_alloc();
    while (index >= 0 && av_read_frame(ctx, pkt) >= 0) {
        // The hash reads the packet's memory in place, so it has to be taken before the packet is
        // released.
        if (pkt->stream_index == index)
            sums.push_back(QCryptographicHash::hash(QByteArray::fromRawData(reinterpret_cast<const char*>(pkt->data), pkt->size),
                                                    QCryptographicHash::Md5)
                               .toHex()
                               .toStdString());
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    avformat_close_input(&ctx);
    return sums;
}

// A file is looked up by name alone: different arguments under a name already in the folder get
// the old file back, so each set of arguments needs its own name.
QString MakeMedia(const QString& fileName, const QStringList& args)
{
    const QString out = QDir(MediaFixture::Folder()).filePath(fileName);
    if (QFileInfo::exists(out))
        return out;
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + args + QStringList{out});
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
        // ADD_FAILURE marks the test as failed but does not stop it, so callers check for the
        // empty path.
        ADD_FAILURE() << "ffmpeg failed for " << fileName.toStdString() << ": " << ffmpeg.readAll().toStdString();
        return {};
    }
    return out;
}

// Average bits per second over the time the pictures cover, counting packet data without the
// container's overhead.
double VideoBitrate(const QString& path)
{
    AVFormatContext* ctx = nullptr;
    if (avformat_open_input(&ctx, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return 0;
    int64_t bytes = 0;
    double first = -1, last = 0, frame = 0;
    const int index = avformat_find_stream_info(ctx, nullptr) >= 0 ? av_find_best_stream(ctx, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
    AVPacket* pkt = av_packet_alloc();
    while (index >= 0 && av_read_frame(ctx, pkt) >= 0) {
        if (pkt->stream_index == index && pkt->pts != AV_NOPTS_VALUE) {
            const AVRational tb = ctx->streams[index]->time_base;
            const double at = pkt->pts * av_q2d(tb);
            // -1 stands for no packet yet. With B-frames packets are not stored in order of
            // showing, so the earliest and latest times are searched for.
            first = first < 0 ? at : std::min(first, at);
            last = std::max(last, at);
            frame = pkt->duration > 0 ? pkt->duration * av_q2d(tb) : frame;
            bytes += pkt->size;
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    avformat_close_input(&ctx);
    // From the first start to the last start one picture's length is missing: 50 pictures at 25
    // fps span 1.96 s, and 0.04 s makes it 2.0 s. If no packet has a duration, 1/30 s is used.
    const double seconds = last - first + (frame > 0 ? frame : 1 / 30.0);
    return first < 0 ? 0 : bytes * 8 / seconds;
}

}  // namespace Tavrin::Test
