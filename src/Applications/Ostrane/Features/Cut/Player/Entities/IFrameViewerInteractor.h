#pragma once
// The hover thumbnail of the player's timeline as the player mediator drives it: a new item
// starts with a cleared picture; the view mode says whether pictures are of the source
// ("Input") or of the edited item ("Output").
#include "src/Applications/Ostrane/Player/PlayerViewMode.h"

namespace Tavrin::Converter::Entities {

class IFrameViewerInteractor {
public:
    virtual void Init() = 0;
    virtual void SetViewMode(PlayerViewMode mode) = 0;
    virtual ~IFrameViewerInteractor() = default;
};

}  // namespace Tavrin::Converter::Entities
