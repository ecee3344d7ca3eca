#pragma once
// Reads the streams of a view: demuxes, decodes (with the decoders' frame threads) and
// runs each stream through the graph the converter builds from the same edits, giving
// RGBA pictures and 16-bit stereo samples in the view's time (the kept spans laid end
// to end). Not thread-safe: one reader per worker thread.
#include "Core/PropagateConstPtr.h"
#include "Engine/ViewStreams.h"
#include "Player/IAudioRenderer.h"
#include "Player/VideoFrame.h"

#include <cstdint>
#include <string>

namespace Tavrin::Player::Details {

struct AudioChunk {
    std::string bytes;  // interleaved s16
    int64_t ptsUs = 0;
    int64_t durationUs = 0;
};

class MediaReader {
public:
    enum class Item { Video, Audio, End };

    // Either stream may be null; audio is decoded only when wanted. Throws
    // Engine::EngineException when a stream cannot be opened or has no decoder.
    MediaReader(const Engine::ViewStream* video, const Engine::ViewStream* audio, const AudioFormat& audioFormat);
    ~MediaReader();

    bool HasVideo() const;
    bool HasAudio() const;
    // Of the view (after the cuts); 0 when unknown.
    int64_t DurationUs() const;

    // The next frames start with the picture on screen at the position, and the sound
    // from there; a position past the end gives the last picture.
    void Seek(int64_t positionUs);
    // The next picture or piece of sound, earliest first; End when both streams ended.
    // Throws Engine::EngineException when the file cannot be read any more.
    Item Next(VideoFramePtr& video, AudioChunk& audio);

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Player::Details
