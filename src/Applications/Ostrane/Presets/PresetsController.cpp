#include "src/Applications/Ostrane/Presets/PresetsController.h"

#include <glog/logging.h>

namespace Tavrin {

void PresetsController::SwitchPresetsTab(const std::string& tab) { VLOG(1) << "Presets tab requested: " << tab; }

}  // namespace Tavrin
