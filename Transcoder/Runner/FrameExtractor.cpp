/*
 * Hands out single source frames by wrapping the engine's extractor: Init opens a source, and
 * ExtractFrame then asks the opened engine and turns its exceptions into a logged warning and a
 * null image.
 */
#include "Transcoder/Runner/FrameExtractor.h"

#include "Engine/FrameExtractor.h"

#include <glog/logging.h>

#include <exception>
#include <memory>

namespace Tavrin::Converter::Details {

struct FrameExtractor::Impl {
    std::unique_ptr<Engine::FrameExtractor> engine;
};

FrameExtractor::FrameExtractor() : m_impl(MakePropagateConst<Impl>()) {}
FrameExtractor::~FrameExtractor() = default;

void FrameExtractor::Init(const ioPath& source)
{
    // The old engine goes first and the new one is stored only once Open has returned. If Open
    // throws, no engine is left and ExtractFrame gives null images.
    m_impl->engine.reset();
    auto engine = std::make_unique<Engine::FrameExtractor>();
    engine->Open(source);
    m_impl->engine = std::move(engine);
}

void FrameExtractor::SetSettings(const Entity::FrameExtractorSettings& settings)
{
    if (settings.implName != Proc::ImplNames::FFMPEG || settings.scaleFactor != 0)
        LOG(WARNING) << "Frame extraction by " << settings.implName << " at scale " << settings.scaleFactor
                     << " is not available; frames come at the source size";
}

QImage FrameExtractor::ExtractFrame(std::int64_t timeUs)
{
    if (!m_impl->engine)
        return {};
    try {
        return m_impl->engine->ExtractFrame(timeUs);
    } catch (const std::exception& e) {
        LOG(WARNING) << "No frame at " << timeUs << " us: " << e.what();
        return {};
    }
}

}  // namespace Tavrin::Converter::Details
