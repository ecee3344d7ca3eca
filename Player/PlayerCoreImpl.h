#pragma once
// The playback engine. A worker thread demuxes, decodes and filters into a bounded
// queue of pictures and sound; a presentation thread shows each picture when the clock
// reaches it; the audio device pulls the sound and its position is the clock (the
// system clock when there is no device). Reports reach the observers on a thread of
// their own, with no engine lock held.
//
// Every call is thread-safe and returns at once; none waits for decoding. SetStreams is
// acknowledged with psStreamVideoHasBeenSet and psStreamAudioHasBeenSet after it
// returned, also for empty streams. Play reports psPlaybackStarted, Pause
// psPlaybackStopped, the end of the view psPlaybackStoppedOnEOS.
#include "Core/PropagateConstPtr.h"
#include "Engine/ViewStreams.h"
#include "Player/IAudioRenderer.h"
#include "Player/IPlayerControl.h"
#include "Player/IVideoRenderer.h"
#include "Player/PlayerEventSender.h"

#include <memory>

namespace Tavrin::Player {

class PlayerCoreImpl : public IPlayerControl {
public:
    PlayerCoreImpl();
    ~PlayerCoreImpl() override;  // joins the threads; no report follows

    PlayerEventSender& GetEventSender();

    void SetAudioRenderer(std::shared_ptr<IAudioRenderer> renderer);
    void SetVideoRenderer(std::shared_ptr<IVideoRenderer> renderer);
    // Replaces what is played; either may be null. The first picture is shown at once.
    void SetStreams(std::shared_ptr<const Engine::ViewStream> video, std::shared_ptr<const Engine::ViewStream> audio);

    void Play();
    void Pause();
    // The picture on screen at the position is shown (also while paused) and playing
    // goes on from there.
    void Seek(int64_t positionUs);
    // Shows the current picture again.
    void FrameRefresh();
    // While paused: the next picture, or the one before the current one.
    void StepForward();
    void StepBack();
    void GoToFirstFrame();
    void GoToLastFrame();
    // Shows this picture now; null clears the window.
    void ShowVideoFrame(const VideoFramePtr& frame);

    bool IsPlaying() const;
    int64_t GetPosition() const;  // of the last picture shown (or the clock without video)
    int64_t GetDuration() const;  // of the view, 0 until the streams are open

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Player
