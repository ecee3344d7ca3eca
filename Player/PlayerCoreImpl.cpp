/*
 * Plays a video and an audio stream with three threads that share the state in Impl. The worker
 * opens the streams from SetStreams and decodes into bounded queues, the presenter takes pictures
 * out as the clock reaches them, and the notifier passes reports to the event sender. The audio
 * device pulls queued sound on its own thread and corrects the clock as it does. Public calls
 * change state under the mutex and wake the threads, so opening and decoding go on after they
 * return. A seek or new streams start a new generation, which empties the queues and discards a
 * read still under way.
 */
#include "Player/PlayerCoreImpl.h"

#include "Player/Details/Clock.h"
#include "Player/Details/MediaReader.h"

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>

namespace Tavrin::Player {
namespace {

constexpr size_t kFrameQueue = 8;             // pictures decoded ahead
constexpr int64_t kAudioAheadUs = 1500000;    // sound decoded ahead
constexpr int64_t kAudioHardLimitUs = 10000000;  // even while pictures are missing
// Longest sleep of the presenter while playing, so it looks at the clock again at least this often
// even when nothing signals.
constexpr auto kIdleWait = std::chrono::milliseconds(20);
constexpr int64_t kAudioOnlyReportUs = 100000;

// The value is a position in microseconds or a status number, depending on the kind; the text is
// filled for errors only.
struct Event {
    enum Kind { Position, Status, Error, NoSoundOutput } kind;
    int64_t value = 0;
    std::string text;
};

}  // namespace

// Lock order is mutex before eventMutex: Post is called with mutex held, so code holding
// eventMutex must not take mutex.
struct PlayerCoreImpl::Impl : IAudioSampleSource {
    PlayerEventSender sender;

    mutable std::mutex mutex;
    std::condition_variable changed;
    bool quit = false;

    // The streams asked for and the request counter the worker follows.
    std::shared_ptr<const Engine::ViewStream> nextVideo, nextAudio;
    // They differ while a hand-over waits for the worker. A counter instead of a flag lets the
    // worker notice that the streams were replaced again while it was opening the previous ones.
    uint64_t netRequested = 0, netTaken = 0;

    std::shared_ptr<IVideoRenderer> videoRenderer;
    std::shared_ptr<IAudioRenderer> audioRenderer;
    AudioFormat audioFormat;

    // Bumped by every seek and net: what the worker read before is dropped.
    uint64_t generation = 0;
    bool seekPending = false;
    bool opening = false;  // the worker is opening newly handed streams, unlocked
    int64_t seekTarget = 0;

    bool opened = false;  // a reader for the current net exists
    bool hasVideo = false, hasAudio = false, audioDevice = false;
    int64_t duration = 0;
    bool readEnd = false;  // the worker read everything of this generation
    bool atEnd = false;    // psPlaybackStoppedOnEOS was reported and nothing moved since
    std::deque<VideoFramePtr> frames;
    std::deque<Details::AudioChunk> sound;
    size_t soundOffset = 0;  // bytes of the front chunk already played
    // A chunk counts with its whole duration until its last byte is played.
    int64_t soundQueuedUs = 0;
    int64_t soundEndUs = 0;   // end of the last sound read
    int64_t pictureEndUs = 0; // end of the last picture read

    bool playing = false;
    bool prerolled = false;  // the first picture (or sound) of this generation is out; the clock runs from it
    // Pictures still to be shown by StepForward while paused; a seek drops them.
    int steps = 0;
    bool refresh = false;
    // The last picture taken from the queue, kept across seeks for repaints and as the starting
    // point of StepBack.
    VideoFramePtr current;
    int64_t position = 0;
    int64_t lastReportedAudioOnly = std::numeric_limits<int64_t>::min();
    Details::Clock clock;

    // Reports, delivered in order on the notifier thread.
    std::mutex eventMutex;
    std::condition_variable eventChanged;
    std::deque<Event> events;
    bool eventQuit = false;

    std::thread worker, presenter, notifier;

    // Two positions in a row collapse into the newer: 40000 then 80000 leaves 80000. With a status
    // between them both stay, so a status keeps its place among the positions.
    void Post(Event e)
    {
        {
            std::lock_guard lock(eventMutex);
            if (e.kind == Event::Position && !events.empty() && events.back().kind == Event::Position)
                events.back() = std::move(e);  // only the newest position matters
            else
                events.push_back(std::move(e));
        }
        eventChanged.notify_one();
    }
    void PostStatus(Statuses s) { Post({Event::Status, s, {}}); }

    // Quitting wins over waiting events, so reports still queued at destruction are dropped.
    void NotifierLoop()
    {
        std::unique_lock lock(eventMutex);
        for (;;) {
            eventChanged.wait(lock, [&] { return eventQuit || !events.empty(); });
            if (eventQuit)
                return;
            Event e = std::move(events.front());
            events.pop_front();
            // Handlers run unlocked because they may call the engine, which posts again and would
            // block on eventMutex.
            lock.unlock();
            switch (e.kind) {
            case Event::Position: sender.SendPosition(e.value); break;
            case Event::Status:
                LOG(INFO) << "The player status is now [" << StatusName(static_cast<Statuses>(e.value)) << "].";
                sender.SendStatus(static_cast<Statuses>(e.value));
                break;
            case Event::Error: sender.SendError(e.text); break;
            case Event::NoSoundOutput: sender.SendNoSoundOutput(); break;
            }
            lock.lock();
        }
    }

    // Under the lock: forget what was read for the old position.
    void NewGeneration()
    {
        ++generation;
        frames.clear();
        sound.clear();
        soundOffset = 0;
        soundQueuedUs = 0;
        readEnd = false;
        atEnd = false;
        prerolled = false;
        steps = 0;
        changed.notify_all();
    }

    // Needs the mutex. Without streams, open or on their way, the call does nothing. The clock
    // stands at the target until the presenter has the first picture or sound from there.
    void SeekLocked(int64_t target)
    {
        // A seek that comes while new streams are being opened is kept for them.
        if (!opened && !opening && netRequested == netTaken)
            return;
        target = std::max<int64_t>(0, target);
        NewGeneration();
        seekPending = true;
        seekTarget = target;
        position = target;
        clock.Pause();
        clock.Set(target);
    }

    // Pictures and sound come interleaved from one reader, so with sound queued but no picture the
    // limit rises from 1.5 s to 10 s; otherwise the worker would stop before reaching the picture
    // the presenter waits for. Without a device sound is not queued, and a stream of sound alone
    // is read straight to its end.
    bool QueueFull() const
    {
        if (frames.size() >= kFrameQueue)
            return true;
        if (!audioDevice)
            return false;
        return soundQueuedUs >= (frames.empty() && hasVideo ? kAudioHardLimitUs : kAudioAheadUs);
    }

    void WorkerLoop()
    {
        // Local to the worker, the one thread that touches it, so it can be used with the mutex
        // released.
        std::unique_ptr<Details::MediaReader> reader;
        std::unique_lock lock(mutex);
        while (!quit) {
            if (netRequested != netTaken) {
                auto video = nextVideo, audio = nextAudio;
                netTaken = netRequested;
                NewGeneration();
                // A seek asked for after SetStreams applies to the new streams.
                opened = false;
                hasVideo = hasAudio = audioDevice = false;
                duration = 0;
                current.reset();
                clock.Pause();
                clock.Set(seekPending ? seekTarget : 0);
                auto audioOut = audioRenderer;
                const uint64_t net = netTaken;
                opening = true;
                // Stop, opening and Start can take long, and the device's thread needs this mutex
                // in ReadSamples: stopping it with the mutex held could wait forever.
                lock.unlock();
                if (audioOut)
                    audioOut->Stop();
                reader.reset();
                std::string error;
                if (video || audio) {
                    try {
                        reader = std::make_unique<Details::MediaReader>(video.get(), audio.get(), audioFormat);
                    } catch (const std::exception& e) {
                        error = boost::diagnostic_information(e);
                        LOG(ERROR) << "The player cannot open the streams: " << error;
                    }
                }
                const bool device = reader && reader->HasAudio() && audioOut && audioOut->Start(audioFormat, this);
                lock.lock();
                opening = false;
                // With netTaken 3 and netRequested 4 the result is not published: opened stays
                // false, and the next pass takes the newer streams.
                if (net != netRequested)
                    continue;  // replaced while opening
                opened = reader != nullptr;
                hasVideo = reader && reader->HasVideo();
                hasAudio = reader && reader->HasAudio();
                audioDevice = device;
                duration = reader ? reader->DurationUs() : 0;
                if (!error.empty())
                    Post({Event::Error, 0, error});
                // Reported only if a renderer is set and refused to start; having no renderer at
                // all is not reported.
                if (hasAudio && audioOut && !device)
                    Post({Event::NoSoundOutput, 0, {}});
                changed.notify_all();
                continue;
            }
            if (!reader) {
                changed.wait(lock);
                continue;
            }
            if (seekPending) {
                // Cleared before unlocking, so a seek arriving during the reader's own Seek sets
                // it again and is served on the next pass.
                seekPending = false;
                const int64_t target = seekTarget;
                const uint64_t gen = generation;
                lock.unlock();
                reader->Seek(target);
                lock.lock();
                if (gen == generation)
                    readEnd = false;
                continue;
            }
            if (readEnd || QueueFull()) {
                changed.wait(lock);
                continue;
            }
            const uint64_t gen = generation;
            lock.unlock();
            VideoFramePtr picture;
            Details::AudioChunk chunk;
            // Stays End if Next throws, so a read failure ends playback like the end of the
            // streams, after the queued pictures have been shown.
            Details::MediaReader::Item item = Details::MediaReader::Item::End;
            try {
                item = reader->Next(picture, chunk);
            } catch (const std::exception& e) {
                LOG(ERROR) << "The player stopped reading: " << boost::diagnostic_information(e);
            }
            lock.lock();
            if (gen != generation)
                continue;  // a seek came meanwhile
            switch (item) {
            case Details::MediaReader::Item::Video:
                // Outlives the queue: a last picture at 1960000 lasting 40000 puts the end at
                // 2000000, and the presenter keeps it on screen until then.
                pictureEndUs = picture->PtsUs() + picture->DurationUs();
                frames.push_back(std::move(picture));
                break;
            case Details::MediaReader::Item::Audio:
                soundEndUs = chunk.ptsUs + chunk.durationUs;
                if (audioDevice) {
                    soundQueuedUs += chunk.durationUs;
                    sound.push_back(std::move(chunk));
                } else if (!prerolled && !hasVideo) {
                    prerolled = true;  // nothing to hear: the clock starts from the sound's place
                    clock.Set(chunk.ptsUs);
                    if (playing)
                        clock.Resume();
                }
                break;
            case Details::MediaReader::Item::End: readEnd = true; break;
            }
            changed.notify_all();
        }
    }

    // Takes the mutex itself, so the caller must not hold it. The copied pointer keeps the
    // renderer alive if it is replaced during the call.
    void Display(const VideoFramePtr& frame)
    {
        std::shared_ptr<IVideoRenderer> renderer;
        {
            std::lock_guard lock(mutex);
            renderer = videoRenderer;
        }
        if (renderer)
            renderer->DisplayImage(frame);
    }

    // Under the lock; shows the front picture and reports it, unlocking meanwhile.
    void ShowFront(std::unique_lock<std::mutex>& lock)
    {
        // The queue must not be empty. Since the lock is released on the way, a seek or new
        // streams may have changed everything on return, and callers must test the state afresh.
        VideoFramePtr f = std::move(frames.front());
        frames.pop_front();
        current = f;
        position = f->PtsUs();
        changed.notify_all();
        lock.unlock();
        Display(f);
        Post({Event::Position, f->PtsUs(), {}});
        lock.lock();
    }

    // Each pass handles the first case that applies and then starts over, because the state may
    // have changed during an unlock or a wait.
    void PresenterLoop()
    {
        std::unique_lock lock(mutex);
        while (!quit) {
            if (refresh) {
                refresh = false;
                VideoFramePtr f = current;
                lock.unlock();
                if (f)
                    Display(f);
                lock.lock();
                continue;
            }
            if (!opened) {
                changed.wait(lock);
                continue;
            }
            // Comes before the test for playing, so a seek while paused still shows its picture.
            if (!prerolled) {
                if (!frames.empty()) {
                    // The first picture of a net or of a seek: at once, and the clock starts from it.
                    clock.Set(frames.front()->PtsUs());
                    if (playing)
                        clock.Resume();
                    // Set before ShowFront unlocks: a seek in that gap clears it for the new
                    // generation, and setting it afterwards would undo that.
                    prerolled = true;
                    ShowFront(lock);
                } else if (!hasVideo && !sound.empty()) {
                    clock.Set(sound.front().ptsUs);
                    if (playing)
                        clock.Resume();
                    prerolled = true;
                } else if (readEnd) {
                    prerolled = true;  // nothing at all after the position
                } else {
                    changed.wait(lock);
                }
                continue;
            }
            if (!playing) {
                if (steps > 0 && !frames.empty()) {
                    --steps;
                    // Moves the clock along with the step, so Play goes on from the picture shown.
                    clock.Set(frames.front()->PtsUs());
                    ShowFront(lock);
                } else {
                    if (steps > 0 && readEnd)
                        steps = 0;  // no picture after the last one
                    changed.wait(lock);
                }
                continue;
            }
            if (frames.empty()) {
                if (readEnd) {
                    // With pictures the last picture decides the end, even if sound is left. For
                    // end 2000000 and clock 1970000 there are 30000 left, so it sleeps 20 ms and
                    // looks again.
                    const int64_t end = hasVideo ? pictureEndUs : soundEndUs;
                    const int64_t left = end - clock.Now();
                    if (left <= 0 || (!hasVideo && !hasAudio)) {
                        playing = false;
                        atEnd = true;
                        clock.Pause();
                        if (!hasVideo) {
                            // Sound can run past the known duration: an end of 5020000 with a
                            // duration of 5000000 reports 5000000.
                            position = std::max<int64_t>(0, std::min(end, duration > 0 ? duration : end));
                            Post({Event::Position, position, {}});
                        }
                        PostStatus(psPlaybackStoppedOnEOS);
                        continue;
                    }
                    changed.wait_for(lock, std::min(std::chrono::microseconds(left), std::chrono::microseconds(kIdleWait)));
                    ReportAudioOnly();
                    continue;
                }
                changed.wait_for(lock, kIdleWait);
                ReportAudioOnly();
                continue;
            }
            const int64_t now = clock.Now();
            const int64_t due = frames.front()->PtsUs();
            // A picture less than a millisecond early counts as due: one at 40000 is shown at
            // 39200, while at 10000 the presenter sleeps first.
            if (due - now > 1000) {
                changed.wait_for(lock, std::min(std::chrono::microseconds(due - now), std::chrono::microseconds(kIdleWait)));
                continue;
            }
            // At 85000 with pictures at 40000 and 80000 the first is skipped. A late picture with
            // no due successor is still shown, so slow decoding does not freeze the screen.
            if (frames.size() > 1 && frames[1]->PtsUs() <= now) {
                frames.pop_front();  // late: the next one is due already
                changed.notify_all();
                continue;
            }
            ShowFront(lock);
        }
    }

    // Without pictures the position follows the clock.
    void ReportAudioOnly()
    {
        if (hasVideo || !playing)
            return;
        const int64_t now = std::max<int64_t>(0, clock.Now());
        if (now - lastReportedAudioOnly < kAudioOnlyReportUs && now >= lastReportedAudioOnly)
            return;
        lastReportedAudioOnly = now;
        position = now;
        Post({Event::Position, now, {}});
    }

    void ReadSamples(char* data, size_t bytes, int64_t bufferedUs) override
    {
        std::lock_guard lock(mutex);
        size_t done = 0;
        const int bps = audioFormat.BytesPerSecond();
        if (playing && prerolled && !sound.empty()) {
            const Details::AudioChunk& front = sound.front();
            // The time of the first sample handed out now. At 48 kHz stereo a second is 192000
            // bytes, so offset 19200 in a chunk at 1000000 gives 1100000. With 50000 still
            // buffered in the device, the listener is at 1050000, and that goes to the clock.
            const int64_t firstUs = front.ptsUs + static_cast<int64_t>(soundOffset) * 1000000 / bps;
            clock.Sync(firstUs - bufferedUs);
            while (done < bytes && !sound.empty()) {
                Details::AudioChunk& c = sound.front();
                // A request may span chunks: 6000 bytes from chunks of 4096 take one whole and
                // 1904 of the next, where soundOffset then stays.
                const size_t n = std::min(bytes - done, c.bytes.size() - soundOffset);
                std::memcpy(data + done, c.bytes.data() + soundOffset, n);
                done += n;
                soundOffset += n;
                if (soundOffset >= c.bytes.size()) {
                    soundQueuedUs -= c.durationUs;
                    sound.pop_front();
                    soundOffset = 0;
                }
            }
            changed.notify_all();
        }
        // Fills whatever is left with silence, which is the whole buffer while paused, before the
        // first picture, or when the queue is dry.
        std::memset(data + done, 0, bytes - done);
    }
};

PlayerCoreImpl::PlayerCoreImpl() : m_impl(MakePropagateConst<Impl>())
{
    Impl* d = &*m_impl;
    d->notifier = std::thread([d] { d->NotifierLoop(); });
    d->worker = std::thread([d] { d->WorkerLoop(); });
    d->presenter = std::thread([d] { d->PresenterLoop(); });
}

// The worker and presenter are joined before the notifier because they post to it. It waits for a
// running handler, so it must not be called from one.
PlayerCoreImpl::~PlayerCoreImpl()
{
    std::shared_ptr<IAudioRenderer> audio;
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->quit = true;
        audio = m_impl->audioRenderer;
    }
    m_impl->changed.notify_all();
    if (audio)
        audio->Stop();
    m_impl->worker.join();
    m_impl->presenter.join();
    {
        std::lock_guard lock(m_impl->eventMutex);
        m_impl->eventQuit = true;
    }
    m_impl->eventChanged.notify_all();
    m_impl->notifier.join();
}

PlayerEventSender& PlayerCoreImpl::GetEventSender() { return m_impl->sender; }

void PlayerCoreImpl::SetAudioRenderer(std::shared_ptr<IAudioRenderer> renderer)
{
    std::shared_ptr<IAudioRenderer> old;
    {
        std::lock_guard lock(m_impl->mutex);
        old = std::exchange(m_impl->audioRenderer, std::move(renderer));
        m_impl->audioDevice = false;  // the new one starts with the next net
    }
    // Outside the lock, since the device's thread may be waiting for it in ReadSamples.
    if (old)
        old->Stop();
}

void PlayerCoreImpl::SetVideoRenderer(std::shared_ptr<IVideoRenderer> renderer)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->videoRenderer = std::move(renderer);
}

// Two nulls close the current streams. Whether the engine is playing is left alone, so new streams
// handed over during playback start by themselves.
void PlayerCoreImpl::SetStreams(std::shared_ptr<const Engine::ViewStream> video, std::shared_ptr<const Engine::ViewStream> audio)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->nextVideo = std::move(video);
    m_impl->nextAudio = std::move(audio);
    m_impl->seekPending = false;  // the new streams start at 0 unless a seek follows
    m_impl->position = 0;
    ++m_impl->netRequested;
    // Acknowledged from the notification thread, which never waits for decoding: the
    // caller may hold a lock that the acknowledgement's handler takes.
    m_impl->PostStatus(psStreamVideoHasBeenSet);
    m_impl->PostStatus(psStreamAudioHasBeenSet);
    m_impl->changed.notify_all();
}

void PlayerCoreImpl::Play()
{
    std::lock_guard lock(m_impl->mutex);
    Impl& d = *m_impl;
    if (d.atEnd)
        d.SeekLocked(0);  // playing again from the start
    d.playing = true;
    // Otherwise the clock resumes when the first picture or sound of the generation is out.
    if (d.prerolled)
        d.clock.Resume();
    d.PostStatus(psPlaybackStarted);
    d.changed.notify_all();
}

// The queues are kept, so Play continues without reading again.
void PlayerCoreImpl::Pause()
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->playing = false;
    m_impl->clock.Pause();
    m_impl->PostStatus(psPlaybackStopped);
    m_impl->changed.notify_all();
}

void PlayerCoreImpl::Seek(int64_t positionUs)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->SeekLocked(positionUs);
}

void PlayerCoreImpl::FrameRefresh()
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->refresh = true;
    m_impl->changed.notify_all();
}

void PlayerCoreImpl::StepForward()
{
    std::lock_guard lock(m_impl->mutex);
    if (m_impl->playing || !m_impl->hasVideo)
        return;
    ++m_impl->steps;
    m_impl->changed.notify_all();
}

// From a picture at 80000 it seeks to 79999, which gives the one at 40000. Until that one is
// shown, current is unchanged and another call seeks to the same place.
void PlayerCoreImpl::StepBack()
{
    std::lock_guard lock(m_impl->mutex);
    Impl& d = *m_impl;
    if (d.playing || !d.hasVideo || !d.current || d.current->PtsUs() <= 0)
        return;
    d.SeekLocked(d.current->PtsUs() - 1);  // the picture on screen just before this one
}

void PlayerCoreImpl::GoToFirstFrame() { Seek(0); }

void PlayerCoreImpl::GoToLastFrame()
{
    std::lock_guard lock(m_impl->mutex);
    // Past the end the reader gives the last picture.
    m_impl->SeekLocked(m_impl->duration > 0 ? m_impl->duration : std::numeric_limits<int32_t>::max());
}

// Bypasses the queue and leaves current alone, so FrameRefresh brings back the engine's own
// picture.
void PlayerCoreImpl::ShowVideoFrame(const VideoFramePtr& frame) { m_impl->Display(frame); }

bool PlayerCoreImpl::IsPlaying() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->playing;
}

// The last picture shown, or the target right after a seek, not the running clock.
int64_t PlayerCoreImpl::GetPosition() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->position;
}

int64_t PlayerCoreImpl::GetDuration() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->duration;
}

}  // namespace Tavrin::Player
