#pragma once
// Preview frames of an item: the source frame, or the frame after the frame-extractor
// settings (the upscaling). Each RequestFrame is answered by exactly one OnFrameDone,
// later, on the GUI thread (a null image when there was nothing to show); IsBusy is true
// while an answer is outstanding.
#include "Core/EventHandlerList.h"
#include "Transcoder/Runner/FrameExtractorSettings.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <utility>

namespace Tavrin::Converter::Entities {
class IItem;
}

namespace Tavrin::Converter::UseCases {

enum FrameType : std::int32_t { FRAME_SOURCE = 0, FRAME_PROCESSED = 1 };

class IFrameViewerControllerObserver {
public:
    virtual void OnFrameDone(const QImage& image, FrameType type, std::int64_t timeUs) = 0;
    virtual ~IFrameViewerControllerObserver() = default;
};

class IFrameViewerController : public Core::EventPublisher<IFrameViewerControllerObserver> {
public:
    using Resolution = std::pair<std::uint32_t, std::uint32_t>;  // width, height

    ~IFrameViewerController() override = default;
    virtual void SetItem(const std::shared_ptr<Entities::IItem>& item) = 0;
    // Drops the item; requests already made are still answered.
    virtual void Reset() = 0;
    virtual void RequestFrame(std::int64_t timeUs, FrameType type) = 0;
    virtual void SetFrameExtractorSettings(const std::shared_ptr<Entity::FrameExtractorSettings>& settings) = 0;
    virtual void SetFrameMode(int mode) = 0;
    virtual Resolution GetInputResolution() const = 0;
    // The input enlarged by the settings' factor.
    virtual Resolution GetOutputResolution() const = 0;
    virtual bool IsBusy() const = 0;
};

}  // namespace Tavrin::Converter::UseCases
