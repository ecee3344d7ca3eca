#pragma once
// One recorded change of the fragment list: the list before and after. Immutable.
#include "Transcoder/CutInterval.h"

#include <vector>

namespace Tavrin::Converter::Entities {

class ICutAction {
public:
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual std::vector<CutInterval> GetPreviousCutIntervalCollection() const = 0;
    virtual std::vector<CutInterval> GetNextCutIntervalCollection() const = 0;
    virtual ~ICutAction() = default;
};

}  // namespace Tavrin::Converter::Entities
