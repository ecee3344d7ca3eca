#pragma once
// What the top-level mediator's orchestrator and player work with, when they are not the
// application's own (its settings, runners and dialogs).
#include "src/Applications/Ostrane/Mediators/PlayerMediator.h"
#include "src/Applications/Ostrane/Mediators/TranscoderMediator.h"

namespace Tavrin {

struct MediatorParts {
    TranscoderMediator::Collaborators transcoder;
    PlayerMediator::Services player;
};

}  // namespace Tavrin
