#pragma once
// Holds the satisfaction-survey prompt's message screens. Until the survey lands it
// keeps only its collaborators.
#include "App/Context/ApplicationContext.h"

#include <memory>

namespace Tavrin {
class TranscoderModel;
namespace Converter {
class ExternalStimulusController;
}
}  // namespace Tavrin

class NagController {
public:
    NagController(Tavrin::App::ITopManager& topManager, Tavrin::TranscoderModel& model,
                  std::shared_ptr<Tavrin::Converter::ExternalStimulusController> stimuli)
        : m_topManager(topManager), m_model(model), m_stimuli(std::move(stimuli))
    {
    }

private:
    Tavrin::App::ITopManager& m_topManager;
    Tavrin::TranscoderModel& m_model;
    std::shared_ptr<Tavrin::Converter::ExternalStimulusController> m_stimuli;
};
