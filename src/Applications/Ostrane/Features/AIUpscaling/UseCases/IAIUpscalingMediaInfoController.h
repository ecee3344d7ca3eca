#pragma once
// Turns a chosen file into an item that keeps the source's container and codecs, and
// gives the open-file dialog its format groups. Answers LoadFile with exactly one call,
// synchronously. GUI thread.
#include "Core/EventHandlerList.h"
#include "Core/ioPath.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Utils/AIUpscalingUtils.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tavrin::Converter::Entities {
class IItem;
}

namespace Tavrin::Converter::AIUpscaling::UseCases {

class IAIUpscalingMediaInfoControllerObserver {
public:
    enum Error : std::int32_t {
        ERROR_NO_PATH = 0,
        ERROR_NO_VIDEO = 1,
        ERROR_CANNOT_READ = 2,
        ERROR_NO_PRESET = 3,
        ERROR_NO_ITEM = 4,
    };
    virtual void OnSuccessLoadFile(const std::shared_ptr<Entities::IItem>& item) = 0;
    virtual void OnErrorLoadFile(Error error) = 0;
    virtual ~IAIUpscalingMediaInfoControllerObserver() = default;
};

class IAIUpscalingMediaInfoController : public Core::EventPublisher<IAIUpscalingMediaInfoControllerObserver> {
public:
    ~IAIUpscalingMediaInfoController() override = default;
    // A path that is empty, missing or no regular file clears the path (LoadFile then
    // answers error 0): the previous file is never loaded again by mistake.
    virtual void SetPath(const ioPath& path) = 0;
    virtual void LoadFile() = 0;
    virtual std::vector<std::string> GetFormatGroups() const = 0;
    virtual Utils::TranslateFunctor GetTranslateFunctor() const = 0;
    virtual Utils::FormatExtensionListFunctor GetFormatExtensionListFunctor() const = 0;
    virtual Utils::FormatExtensionTipFunctor GetFormatExtensionTipFunctor() const = 0;
};

}  // namespace Tavrin::Converter::AIUpscaling::UseCases
