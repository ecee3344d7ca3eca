#pragma once
// The engine's side of the audio output. The device pulls samples on its own thread.
#include <cstddef>
#include <cstdint>

namespace Tavrin::Player {

// Interleaved signed 16-bit samples.
struct AudioFormat {
    int sampleRate = 48000;
    int channels = 2;
    int BytesPerSecond() const { return sampleRate * channels * 2; }
};

class IAudioSampleSource {
public:
    virtual ~IAudioSampleSource() = default;
    // Fills exactly bytes (silence where nothing is to be heard). bufferedUs is how long
    // the device still plays what it was given before. Called on the device's thread.
    virtual void ReadSamples(char* data, size_t bytes, int64_t bufferedUs) = 0;
};

class IAudioRenderer {
public:
    virtual ~IAudioRenderer() = default;
    // Starts pulling from the source; false when there is no device to play on (the
    // engine then keeps time by the system clock), also when a listed device cannot be
    // opened. Any thread; waits for the device to open.
    virtual bool Start(const AudioFormat& format, IAudioSampleSource* source) = 0;
    // Stops pulling; after it returns the source is not called any more.
    virtual void Stop() = 0;
};

}  // namespace Tavrin::Player
