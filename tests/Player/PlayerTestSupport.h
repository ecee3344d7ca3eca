#pragma once
// Fakes around the playback engine: a renderer and an observer that record, an audio
// device that pulls in real time on its own thread, and the test clip.
#include "Engine/ViewStreams.h"
#include "Player/IAudioRenderer.h"
#include "Player/IPlayerEventObserver.h"
#include "Player/IVideoRenderer.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Tavrin::Test {

// 2 s, 160x120 at 25 fps (a counter that changes every frame), H.264 with a keyframe
// every 10 frames, and a 440 Hz tone.
QString PlayerClip();

std::shared_ptr<const Engine::ViewStream> ViewOf(const QString& path, Engine::FilterChain filters = {});

// Waits up to a generous bound for the condition; true when it held.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds bound = std::chrono::seconds(20));

class RecordingRenderer : public Player::IVideoRenderer {
public:
    void DisplayImage(const Player::VideoFramePtr& frame) override;
    void DisplayOverlayImage(const Player::VideoFramePtr&, int) override {}
    void PrepareForRender(int, int) override {}

    std::vector<int64_t> Shown() const;
    Player::VideoFramePtr Last() const;
    size_t Count() const;
    // The copy of the last picture's pixels.
    QImage LastImage() const;

private:
    mutable std::mutex m_mutex;
    std::vector<int64_t> m_shown;
    Player::VideoFramePtr m_last;
};

class RecordingObserver : public Player::IPlayerEventObserver {
public:
    void HandlePosChange(int64_t position) override;
    void HandleStatusChange(Player::IPlayerControl::Statuses status) override;
    void HandleStreamError(const std::string& description) override;

    std::vector<int> Statuses() const;
    size_t CountOf(Player::IPlayerControl::Statuses status) const;
    int64_t LastPosition() const;
    std::vector<std::string> Errors() const;
    // Held while SetStreams runs, as the controller holds its streams lock.
    std::mutex handOver;

private:
    mutable std::mutex m_mutex;
    std::vector<int> m_statuses;
    std::vector<std::string> m_errors;
    int64_t m_position = -1;
};

// Pulls 10 ms of sound every 10 ms, as a device would, and keeps what it got.
class RealTimeAudio : public Player::IAudioRenderer {
public:
    ~RealTimeAudio() override;
    bool Start(const Player::AudioFormat& format, Player::IAudioSampleSource* source) override;
    void Stop() override;

    // Microseconds of sound that were not silence.
    int64_t AudibleUs() const { return m_audibleUs; }
    // Samples of the left channel that were not silence, in order.
    std::vector<int16_t> Audible() const;

private:
    std::thread m_thread;
    std::atomic<bool> m_run{false};
    std::atomic<int64_t> m_audibleUs{0};
    mutable std::mutex m_mutex;
    std::vector<int16_t> m_audible;
};

}  // namespace Tavrin::Test
