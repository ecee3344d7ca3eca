#pragma once
// Makes the upscaling item: the source opened, its audio and usable video streams listed,
// a "same_as_input" preset that keeps its container and codecs (a still image or a sound
// container becomes AVI), and the engine item over it. GUI thread.
#include "Core/PropagateConstPtr.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/UseCases/IAIUpscalingMediaInfoController.h"

namespace Tavrin::Converter::AIUpscaling::Adapters {

class AIUpscalingMediaInfoController : public UseCases::IAIUpscalingMediaInfoController {
public:
    AIUpscalingMediaInfoController();
    ~AIUpscalingMediaInfoController() override;

    void RegisterEventHandler(UseCases::IAIUpscalingMediaInfoControllerObserver* observer) override;
    void UnregisterEventHandler(UseCases::IAIUpscalingMediaInfoControllerObserver* observer) override;
    void SetPath(const ioPath& path) override;
    void LoadFile() override;
    std::vector<std::string> GetFormatGroups() const override;
    Utils::TranslateFunctor GetTranslateFunctor() const override;
    Utils::FormatExtensionListFunctor GetFormatExtensionListFunctor() const override;
    Utils::FormatExtensionTipFunctor GetFormatExtensionTipFunctor() const override;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::AIUpscaling::Adapters
