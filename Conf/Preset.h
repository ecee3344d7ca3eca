#pragma once
// The preset implementation over a property tree.
#include "Conf/IPreset.h"

namespace Tavrin::Conf {

class Preset {
public:
    // Copies the tree. Throws Core::PropertyException when KEY_ID or the format node with its
    // container id is missing.
    static IPresetPtr Create(const Core::Property& tree);
};

}  // namespace Tavrin::Conf
