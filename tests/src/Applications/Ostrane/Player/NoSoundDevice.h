#pragma once
// No sound device, whatever the machine has: the player keeps the system clock.
#include "Player/IAudioRenderer.h"
#include "Player/IAudioRendererControl.h"

namespace Tavrin::Test {

class NoSoundDevice : public Player::IAudioRenderer, public Player::IAudioRendererControl {
public:
    bool Start(const Player::AudioFormat&, Player::IAudioSampleSource*) override { return false; }
    void Stop() override {}
    void SetVolume(int volume) override { m_volume = volume; }
    int GetVolume() const override { return m_volume; }

private:
    int m_volume = 100;
};

}  // namespace Tavrin::Test
