#pragma once
// Single frames of a source as images: as decoded ("Input") or after the job's
// edits ("Output"), through the same graph builder the converter uses.
// Not thread-safe; one extractor per thread.
#include "Core/PropagateConstPtr.h"
#include "Core/ioPath.h"
#include "Engine/TranscodeJob.h"

#include <QImage>
#include <QSize>

namespace Tavrin::Engine {

enum class FrameKind { Source, Processed };

class FrameExtractor {
public:
    FrameExtractor();
    ~FrameExtractor();

    // Throws EngineException (CANT_OPEN_FILE, UNKNOWN_FORMAT, NO_ELIGIBLE_STREAMS, DECODER_NOT_EXISTS).
    void Open(const ioPath& source, int videoStream = kAutoStream);
    // The edits that processed frames go through; their cuts map output time to source time.
    void SetFilters(const FilterChain& filters);

    // The frame shown at the position (µs of source time, or of output time for a
    // processed frame), as RGBA8888, upright as the source plays. The last frame when the position is past the end.
    // Throws EngineException when nothing can be decoded.
    QImage ExtractFrame(int64_t positionUs, FrameKind kind = FrameKind::Source);

    QSize SourceSize() const;  // as the source plays (a display rotation applied)
    int64_t DurationUs() const;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

// Decodes one image file (BMP, GIF, JPEG, PNG, PBM, PGM, PPM, TIFF...) into RGBA8888.
// Throws EngineException when the file holds no decodable picture.
QImage DecodeImageToFrame(const ioPath& path);

}  // namespace Tavrin::Engine
