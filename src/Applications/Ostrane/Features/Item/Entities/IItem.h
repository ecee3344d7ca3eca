#pragma once
// One media item as the feature editors see it. Every operation is safe without an item
// and then gives an empty result ("no time" for GetSourceTime). GUI thread.
#include "Core/ioPath.h"
#include "Transcoder/CutInterval.h"
#include "src/Applications/Ostrane/Player/PlayerViewMode.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tavrin {
class DataItem;
}  // namespace Tavrin

namespace Tavrin::Converter::Entities {

struct FrameSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

class IItem {
public:
    virtual ~IItem() = default;
    virtual bool IsValid() const = 0;
    // The item itself: it carries the edit streams, stream descriptions and settings.
    virtual std::shared_ptr<DataItem> GetModelItemWithStreams() const = 0;
    virtual std::shared_ptr<DataItem> GetActiveItem() const = 0;
    // A proxy of a private copy of the item, in no model.
    virtual std::shared_ptr<IItem> Duplicate() = 0;
    virtual ioPath GetSourcePath() const = 0;
    virtual std::string GetInputNameWithoutExtension() = 0;
    virtual std::int64_t GetSourceDuration() const = 0;
    // Player time -> source time; the cut maps it in the output view only.
    virtual std::int64_t GetSourceTime(std::int64_t time) const = 0;
    virtual ioPath GetFullDestinationPath() const = 0;
    virtual std::int64_t GetDestinationDuration(bool optimized) const = 0;
    virtual std::string GetOutputExtension() = 0;
    virtual FrameSize GetOutputSize() const = 0;
    // One file name in the output folder; anything else is refused.
    virtual void SetOutputName(std::string name) = 0;
    virtual void SetFullDestinationPath(ioPath path) = 0;
    virtual void SetCutIntervals(std::vector<CutInterval> intervals) = 0;
    virtual void SetViewMode(PlayerViewMode mode) = 0;
    virtual void ResetCutIntervals() = 0;
    virtual std::vector<CutInterval> GetCutIntervals() const = 0;
    virtual bool IsAudioOrImage() const = 0;
};

}  // namespace Tavrin::Converter::Entities
