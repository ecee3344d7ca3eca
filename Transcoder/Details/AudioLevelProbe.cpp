/*
 * Estimates how loud an audio stream is by decoding short stretches of it and averaging the power
 * of the parts that are not silent. Both MeasureAudioLevel overloads arm the read limit and end in
 * Measure, which opens a decoder, chooses the stretches and calls DecodeWindow for them. One
 * LevelMeter collects the samples of the whole run, so the windows add up to a single AudioLevel.
 * Failures give an AudioLevel without samples, which IsLowVolume treats as not quiet.
 */
#include "Transcoder/Details/AudioLevelProbe.h"

#include "Engine/Details/AvInput.h"
#include "Transcoder/Details/ProbedInput.h"

#include <glog/logging.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace Tavrin::Details {
namespace {

using Engine::Details::CodecContextPtr;
using Engine::Details::FramePtr;
using Engine::Details::PacketPtr;

// The loudness gate of EBU R 128 uses the same absolute floor: below it is silence.
constexpr double kSilenceMeanSquare = 1e-7;  // -70 dBFS
constexpr double kBlockSeconds = 0.05;

double ToDb(double meanSquareOrSquare)
{
    // The input is already a square, hence 10 and not 20 times the logarithm: 0.01 gives -20 dB.
    // Zero has no logarithm and maps to -200, the same value AudioLevel starts with.
    return meanSquareOrSquare > 0 ? 10.0 * std::log10(meanSquareOrSquare) : -200.0;
}

// Sums the decoded samples into 50 ms blocks.
class LevelMeter {
public:
    // 44100 Hz gives blocks of 2205 frames. The minimum of 1 matters for absurdly low rates: a
    // length of 0 would never equal the fill count, which is raised before it is compared.
    explicit LevelMeter(int sampleRate) : m_blockFrames(std::max<std::int64_t>(1, std::llround(sampleRate * kBlockSeconds))) {}

    // Blocks run on across decoded frames, since the fill count survives between calls; the size
    // of a codec's frames therefore does not affect the result.
    void AddFrame(const AVFrame* frame)
    {
        const int channels = frame->ch_layout.nb_channels;
        const auto fmt = static_cast<AVSampleFormat>(frame->format);
        const bool planar = av_sample_fmt_is_planar(fmt) != 0;
        const AVSampleFormat packed = av_get_packed_sample_fmt(fmt);
        for (int i = 0; i < frame->nb_samples; ++i) {
            double square = 0;
            for (int c = 0; c < channels; ++c) {
                const double v = Sample(frame, packed, planar, channels, i, c);
                m_peakSquare = std::max(m_peakSquare, v * v);
                square += v * v;
            }
            m_blockSum += square;
            // Counts samples of all channels, while m_blockFill counts sample frames: a full
            // stereo block at 48 kHz has 2400 frames but 4800 samples, and the mean is taken over
            // the latter.
            m_blockCount += channels;
            m_samples += channels;
            if (++m_blockFill == m_blockFrames)
                CloseBlock();
        }
    }

    AudioLevel Result()
    {
        // The last block is usually not full; without this its samples would be missing from the
        // active RMS. Closing an empty block changes nothing.
        CloseBlock();
        AudioLevel level;
        level.samples = m_samples;
        level.peakDb = ToDb(m_peakSquare);
        if (m_activeCount > 0)
            level.activeRmsDb = ToDb(m_activeSum / static_cast<double>(m_activeCount));
        return level;
    }

    std::int64_t Samples() const { return m_samples; }

private:
    // Scales a sample to about -1..1. Planar formats keep one buffer per channel and packed ones
    // interleave them, so frame 3 of the right stereo channel is at index 3 of buffer 1 or at
    // index 7 of buffer 0.
    static double Sample(const AVFrame* f, AVSampleFormat packed, bool planar, int channels, int i, int c)
    {
        const std::uint8_t* base = planar ? f->extended_data[c] : f->extended_data[0];
        const int index = planar ? i : i * channels + c;
        switch (packed) {
        case AV_SAMPLE_FMT_U8:
            // Unsigned 8-bit audio has its zero line at 128.
            return (base[index] - 128) / 128.0;
        case AV_SAMPLE_FMT_S16:
            return reinterpret_cast<const std::int16_t*>(base)[index] / 32768.0;
        case AV_SAMPLE_FMT_S32:
            return reinterpret_cast<const std::int32_t*>(base)[index] / 2147483648.0;
        case AV_SAMPLE_FMT_S64:
            return static_cast<double>(reinterpret_cast<const std::int64_t*>(base)[index]) / 9223372036854775808.0;
        case AV_SAMPLE_FMT_FLT:
            return reinterpret_cast<const float*>(base)[index];
        case AV_SAMPLE_FMT_DBL:
            return reinterpret_cast<const double*>(base)[index];
        default:
            return 0;
        }
    }

    void CloseBlock()
    {
        if (m_blockCount > 0) {
            const double meanSquare = m_blockSum / static_cast<double>(m_blockCount);
            // Silent blocks stay out of both sums, so pauses do not lower the average: one second
            // at -20 dBFS followed by one second of digital silence still gives -20, not -23.
            if (meanSquare > kSilenceMeanSquare) {
                m_activeSum += m_blockSum;
                m_activeCount += m_blockCount;
            }
        }
        m_blockSum = 0;
        m_blockCount = 0;
        m_blockFill = 0;
    }

    const std::int64_t m_blockFrames;
    std::int64_t m_blockFill = 0;
    double m_blockSum = 0;
    std::int64_t m_blockCount = 0;
    double m_activeSum = 0;
    std::int64_t m_activeCount = 0;
    double m_peakSquare = 0;
    std::int64_t m_samples = 0;
};

// Decodes frames of the stream until `frames` sample frames were measured or the input ends.
void DecodeWindow(AVFormatContext* ctx, AVCodecContext* dec, int streamIndex, std::int64_t frames, LevelMeter& meter,
                  const ReadLimit& interrupt)
{
    PacketPtr pkt = Engine::Details::MakePacket();
    FramePtr frame = Engine::Details::MakeFrame();
    const int channels = std::max(1, dec->ch_layout.nb_channels);
    // The meter keeps counting over several windows, so the goal is relative to what it already
    // holds. Two seconds of 48 kHz stereo add 96000 * 2 samples; the last packet may overshoot
    // that.
    const std::int64_t target = meter.Samples() + frames * channels;
    bool flushing = false;
    int damaged = 0;
    while (meter.Samples() < target && !interrupt.Stop()) {
        if (!flushing) {
            int sent = 0;
            if (av_read_frame(ctx, pkt.get()) < 0) {
                flushing = true;
                // A null packet tells the decoder that no more input follows, so that it releases
                // the frames it still holds.
                sent = avcodec_send_packet(dec, nullptr);
            } else {
                if (pkt->stream_index == streamIndex)
                    sent = avcodec_send_packet(dec, pkt.get());
                av_packet_unref(pkt.get());
            }
            // EAGAIN and end of file are ordinary decoder states. Real errors are logged once per
            // call and decoding goes on with the next packet.
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_EOF && ++damaged == 1)
                LOG(WARNING) << "Damaged audio data in " << ctx->url << ": " << Engine::Details::AvErrorText(sent);
        }
        int r = 0;
        // One packet can yield several frames; taking them all leaves the decoder ready for the
        // next packet.
        while ((r = avcodec_receive_frame(dec, frame.get())) == 0) {
            meter.AddFrame(frame.get());
            av_frame_unref(frame.get());
        }
        if (flushing)
            return;  // the decoder gave up what it held
    }
}

// Expects a streamIndex that is not negative. It changes the discard flags and the read position
// of the input and does not restore them.
AudioLevel Measure(ProbedInput& input, int streamIndex, std::int64_t durationUs, const AudioLevelOptions& options, bool used)
{
    AVFormatContext* ctx = input.ctx.get();
    const ReadLimit& interrupt = input.limit;
    if (static_cast<unsigned>(streamIndex) >= ctx->nb_streams)
        return {};
    AVStream* st = ctx->streams[streamIndex];
    if (st->codecpar->codec_type != AVMEDIA_TYPE_AUDIO || st->codecpar->sample_rate <= 0)
        return {};
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec)
        return {};
    CodecContextPtr dec(avcodec_alloc_context3(codec));
    if (!dec || avcodec_parameters_to_context(dec.get(), st->codecpar) < 0)
        return {};
    dec->thread_count = 1;  // the loading pool already keeps every core busy
    if (avcodec_open2(dec.get(), codec, nullptr) < 0)
        return {};
    // Only this stream's packets are of use.
    for (unsigned i = 0; i < ctx->nb_streams; ++i)
        ctx->streams[i]->discard = static_cast<int>(i) == streamIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;

    LevelMeter meter(st->codecpar->sample_rate);
    // At least one window, which also keeps the divisor of the window centres above zero.
    const int windows = std::max(1, options.windows);
    const std::int64_t windowUs = std::chrono::duration_cast<std::chrono::microseconds>(options.windowLength).count();
    const std::int64_t windowFrames = av_rescale(windowUs, st->codecpar->sample_rate, AV_TIME_BASE);
    const std::int64_t origin = ctx->start_time != AV_NOPTS_VALUE ? ctx->start_time : 0;
    // With the default options this covers sources of up to 10 seconds, and those of unknown
    // length, given as 0. Longer ones have windows that cannot overlap, as their centres lie
    // further apart than one window length.
    if (durationUs <= windows * windowUs) {
        // Short sources: the whole sample from the start, where an input read before is taken back to.
        if (used && av_seek_frame(ctx, -1, origin, AVSEEK_FLAG_BACKWARD) < 0)
            VLOG(1) << "Cannot seek back for the audio level in " << ctx->url;
        DecodeWindow(ctx, dec.get(), streamIndex, windowFrames * windows, meter, interrupt);
        return meter.Result();
    }
    for (int w = 0; w < windows && !interrupt.Stop(); ++w) {
        // Window centres at 1/(2n), 3/(2n) ... of the duration.
        const std::int64_t centre = durationUs * (2 * w + 1) / (2 * windows);
        // For 100 seconds and five windows of 2 seconds the centres are 10, 30, 50, 70 and 90 s,
        // so the first window starts at 9 s.
        const std::int64_t start = std::max<std::int64_t>(0, centre - windowUs / 2);
        if (av_seek_frame(ctx, -1, origin + start, AVSEEK_FLAG_BACKWARD) < 0) {
            VLOG(1) << "Cannot seek for the audio level in " << ctx->url;
            // If the first seek fails, one stretch as long as all windows together is read from
            // the current position. If a later one fails, the windows measured so far count.
            if (w == 0)
                DecodeWindow(ctx, dec.get(), streamIndex, windowFrames * windows, meter, interrupt);
            break;
        }
        // Drops what the decoder kept from the previous position, and lets it accept packets again
        // if the last window ran into the end of the input.
        avcodec_flush_buffers(dec.get());
        DecodeWindow(ctx, dec.get(), streamIndex, windowFrames, meter, interrupt);
    }
    return meter.Result();
}

}  // namespace

AudioLevel MeasureAudioLevel(const std::vector<ioPath>& parts, int streamIndex, std::int64_t durationUs,
                             const AudioLevelOptions& options)
{
    if (parts.empty() || streamIndex < 0)
        return {};
    ProbedInput input;
    // Armed before opening, so the timeout covers opening and decoding together.
    input.limit.Arm(options.timeout, options.abort);
    Engine::Details::InputRequest request;
    request.files = parts;
    request.interrupt = input.limit.Callback();
    Engine::Details::OpenedInput opened = Engine::Details::OpenLocalInput(request);
    if (!opened.Ok()) {
        VLOG(1) << "No audio level: " << opened.description;
        return {};
    }
    input.ctx = std::move(opened.ctx);
    return Measure(input, streamIndex, durationUs, options, false);
}

AudioLevel MeasureAudioLevel(ProbedInput& input, int streamIndex, std::int64_t durationUs, const AudioLevelOptions& options)
{
    if (!input.ctx || streamIndex < 0)
        return {};
    input.limit.Arm(options.timeout, options.abort);
    return Measure(input, streamIndex, durationUs, options, true);
}

bool IsLowVolume(const AudioLevel& level)
{
    // Everyday material sits near -20 dBFS RMS (speech, music and the usual loudness
    // targets of about -16 to -23 LUFS). Sound that stays below -35 dBFS while it plays
    // needs more than 15 dB of gain to reach that, which is what normalisation is for.
    // A file whose peaks still come near full scale is dynamic rather than quiet, so it is
    // not flagged; nor is pure silence, which no boost would help.
    constexpr double kQuietRmsDb = -35.0;
    constexpr double kLoudPeakDb = -12.0;
    // The optional is tested before it is read. An RMS of -40 dB with a peak of -20 is flagged;
    // the same RMS with a peak of -6 is not.
    return level.Measured() && level.activeRmsDb && *level.activeRmsDb < kQuietRmsDb && level.peakDb < kLoudPeakDb;
}

}  // namespace Tavrin::Details
