#pragma once
// Preview frames made on a worker thread of its own, through the conversion engine's frame
// extractor: the source frame, or the frame enlarged as the settings say (FFmpeg's lanczos
// scaler by the factor, or the super-resolution model). Answers reach the observers on the
// GUI thread, one per request, in request order. One controller serves the upscaling
// window's comparison and the trim editor's hover thumbnail (pictures made to fit a size).
#include "Core/PropagateConstPtr.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/UseCases/IFrameViewerController.h"

#include <QSize>

namespace Tavrin::Converter::Adapters {

// Where the controller's extractors come from: the engine's by default.
class FrameExtractorFactory {
public:
    virtual ~FrameExtractorFactory() = default;
};

class FrameViewerController : public UseCases::IFrameViewerController {
public:
    explicit FrameViewerController(std::shared_ptr<FrameExtractorFactory> factory = std::make_shared<FrameExtractorFactory>());
    ~FrameViewerController() override;

    void RegisterEventHandler(UseCases::IFrameViewerControllerObserver* observer) override;
    void UnregisterEventHandler(UseCases::IFrameViewerControllerObserver* observer) override;
    void SetItem(const std::shared_ptr<Entities::IItem>& item) override;
    void Reset() override;
    void RequestFrame(std::int64_t timeUs, UseCases::FrameType type) override;
    void SetFrameExtractorSettings(const std::shared_ptr<Entity::FrameExtractorSettings>& settings) override;
    void SetFrameMode(int mode) override;
    Resolution GetInputResolution() const override;
    Resolution GetOutputResolution() const override;
    bool IsBusy() const override;
    // Answers are scaled on the worker to fit the size, aspect kept; empty: as decoded.
    void SetPictureSize(const QSize& size);

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::Adapters
