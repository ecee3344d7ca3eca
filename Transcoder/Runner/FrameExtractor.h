#pragma once
// Single source frames as pictures, for the snapshot of the player's position.
// Synchronous; one extractor per thread.
#include "Core/PropagateConstPtr.h"
#include "Core/ioPath.h"
#include "Transcoder/Runner/FrameExtractorSettings.h"

#include <QImage>

#include <cstdint>

namespace Tavrin::Converter::Details {

class FrameExtractor {
public:
    FrameExtractor();
    ~FrameExtractor();
    FrameExtractor(const FrameExtractor&) = delete;
    FrameExtractor& operator=(const FrameExtractor&) = delete;

    // Opens the source; throws Engine::EngineException when it holds no decodable video.
    void Init(const ioPath& source);
    // Only the FFmpeg implementation at the source size is served; others are logged and
    // served the same way.
    void SetSettings(const Entity::FrameExtractorSettings& settings);
    // The source frame shown at the time (µs); the last one past the end. A null image
    // when nothing could be decoded or Init did not succeed.
    QImage ExtractFrame(std::int64_t timeUs);

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::Details
