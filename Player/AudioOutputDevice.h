#pragma once
// The audio output of the player: Qt Multimedia's QAudioOutput on a thread of its own,
// pulling samples from the engine. Its playback position is the engine's master clock.
#include "Core/PropagateConstPtr.h"
#include "Player/IAudioRenderer.h"
#include "Player/IAudioRendererControl.h"

#include <memory>

namespace Tavrin::Player {

class AudioOutputDevice : public IAudioRenderer, public IAudioRendererControl {
public:
    AudioOutputDevice();
    ~AudioOutputDevice() override;

    bool Start(const AudioFormat& format, IAudioSampleSource* source) override;
    void Stop() override;
    void SetVolume(int volume) override;
    int GetVolume() const override;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

// Whether the system has a sound output for this session: false once it could not be opened,
// without asking the system again. GUI thread.
bool IsSoundOutputAvailable();

// The device of the system's default output (the engine keeps the system clock when
// that has none).
std::shared_ptr<AudioOutputDevice> CreateAudioOutputDevice();

}  // namespace Tavrin::Player
