#pragma once
// The user's side of the audio output: the volume, 0 (mute) to 100.
namespace Tavrin::Player {

class IAudioRendererControl {
public:
    virtual ~IAudioRendererControl() = default;
    virtual void SetVolume(int volume) = 0;  // clamped to 0..100
    virtual int GetVolume() const = 0;
};

}  // namespace Tavrin::Player
