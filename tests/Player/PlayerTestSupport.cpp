/*
 * Builds the test clip with ffmpeg, wraps file paths as view streams and records what the playback
 * engine delivers. The recorders store each call under their own mutex, so a test thread can poll
 * them through WaitFor while the engine is still calling in. The audio fake pulls from its source
 * on a thread that lives from Start to Stop.
 */
#include "PlayerTestSupport.h"

#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cstring>

namespace Tavrin::Test {

QString PlayerClip()
{
    const QString out = QDir(MediaFixture::Folder()).filePath("player-clip.mp4");
    if (QFileInfo::exists(out))
        return out;
    QProcess ffmpeg;
    // ffmpeg writes its errors to standard error; merging the channels lets readAll below pick
    // them up.
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                            "testsrc=size=160x120:rate=25:duration=2", "-f", "lavfi", "-i",
                            "sine=frequency=440:sample_rate=48000:duration=2", "-c:v", "libx264", "-preset", "ultrafast",
                            "-g", "10", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", out});
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
        ADD_FAILURE() << "ffmpeg failed: " << ffmpeg.readAll().toStdString();
        // ADD_FAILURE marks the test failed but does not leave the function, so the caller goes on
        // with an empty path.
        return {};
    }
    return out;
}

std::shared_ptr<const Engine::ViewStream> ViewOf(const QString& path, Engine::FilterChain filters)
{
    auto v = std::make_shared<Engine::ViewStream>();
    v->path = ioPath::from(path);
    v->filters = std::move(filters);
    return v;
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds bound)
{
    const auto end = std::chrono::steady_clock::now() + bound;
    // The condition is tested before the clock, so it runs at least once even with a zero bound.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void RecordingRenderer::DisplayImage(const Player::VideoFramePtr& frame)
{
    std::lock_guard lock(m_mutex);
    // A null frame adds no timestamp, so Count stays the same, yet it still replaces the last
    // picture.
    if (frame)
        m_shown.push_back(frame->PtsUs());
    m_last = frame;
}

std::vector<int64_t> RecordingRenderer::Shown() const
{
    std::lock_guard lock(m_mutex);
    return m_shown;
}

Player::VideoFramePtr RecordingRenderer::Last() const
{
    std::lock_guard lock(m_mutex);
    return m_last;
}

size_t RecordingRenderer::Count() const
{
    std::lock_guard lock(m_mutex);
    return m_shown.size();
}

QImage RecordingRenderer::LastImage() const
{
    std::lock_guard lock(m_mutex);
    // The deep copy keeps the returned image independent of the frame's pixels once the lock is
    // gone.
    return m_last ? m_last->Image().copy() : QImage();
}

void RecordingObserver::HandlePosChange(int64_t position)
{
    std::lock_guard lock(m_mutex);
    m_position = position;
}

void RecordingObserver::HandleStatusChange(Player::IPlayerControl::Statuses status)
{
    // Waits until a hand-over in progress ends. Taken before m_mutex, so CountOf and the other
    // readers are not blocked meanwhile.
    std::lock_guard wait(handOver);
    std::lock_guard lock(m_mutex);
    m_statuses.push_back(status);
}

void RecordingObserver::HandleStreamError(const std::string& description)
{
    std::lock_guard lock(m_mutex);
    m_errors.push_back(description);
}

std::vector<int> RecordingObserver::Statuses() const
{
    std::lock_guard lock(m_mutex);
    return m_statuses;
}

size_t RecordingObserver::CountOf(Player::IPlayerControl::Statuses status) const
{
    std::lock_guard lock(m_mutex);
    return static_cast<size_t>(std::count(m_statuses.begin(), m_statuses.end(), status));
}

int64_t RecordingObserver::LastPosition() const
{
    std::lock_guard lock(m_mutex);
    return m_position;
}

std::vector<std::string> RecordingObserver::Errors() const
{
    std::lock_guard lock(m_mutex);
    return m_errors;
}

RealTimeAudio::~RealTimeAudio() { Stop(); }

bool RealTimeAudio::Start(const Player::AudioFormat& format, Player::IAudioSampleSource* source)
{
    // Assigning to a thread that is still joinable would terminate the program. Stop also clears
    // m_run, so the flag is set after it.
    Stop();
    m_run = true;
    m_thread = std::thread([this, format, source] {
        // A hundredth of a second, rounded down to a multiple of 4 bytes, one 16-bit stereo frame:
        // 882 bytes become 880.
        const size_t bytes = static_cast<size_t>(format.BytesPerSecond() / 100) / 4 * 4;
        std::vector<char> buffer(bytes);
        auto next = std::chrono::steady_clock::now();
        while (m_run) {
            source->ReadSamples(buffer.data(), bytes, 0);
            const auto* samples = reinterpret_cast<const int16_t*>(buffer.data());
            const size_t frames = bytes / 2 / static_cast<size_t>(format.channels);
            size_t audible = 0;
            std::lock_guard lock(m_mutex);
            for (size_t i = 0; i < frames; ++i)
                if (samples[i * static_cast<size_t>(format.channels)] != 0) {
                    ++audible;
                    m_audible.push_back(samples[i * static_cast<size_t>(format.channels)]);
                }
            // Multiplying first keeps the precision: 480 non-zero frames at 48000 Hz add 10000 us,
            // 479 add 9979.
            m_audibleUs += static_cast<int64_t>(audible) * 1000000 / format.sampleRate;
            // Steps from the previous deadline, not from now, so delays do not add up.
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next);
        }
    });
    return true;
}

void RealTimeAudio::Stop()
{
    // The flag must fall before the join, or the loop would never end. After the join the thread
    // no longer touches the source.
    m_run = false;
    if (m_thread.joinable())
        m_thread.join();
}

std::vector<int16_t> RealTimeAudio::Audible() const
{
    std::lock_guard lock(m_mutex);
    return m_audible;
}

}  // namespace Tavrin::Test
