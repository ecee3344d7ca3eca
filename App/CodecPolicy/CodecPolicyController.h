#pragma once
// Keeps codec policies in a settings store. Under a prefix, one group per codec with rules:
// "Implementations" (the allowed list, in order; absent when all are allowed), "Enabled" and
// "Disabled" (implementations switched on or off explicitly); lists are comma-separated.
#include "App/Settings/ISettingsManager.h"
#include "Proc/IPolicyEx.h"

#include <string>

namespace Tavrin::App {

class CodecPolicyController {
public:
    static inline const std::string PREFIX_DECODER = "CodecPolicy/Decoder";
    static inline const std::string PREFIX_ENCODER = "CodecPolicy/Encoder";

    // Applies the stored rules onto the policy; codecs without stored rules keep theirs.
    static void LoadFromSettings(Proc::IPolicyEx& policy, const std::string& prefix, ISettingsManager& settings);
    // Replaces what is stored under the prefix with the policy's rules.
    static void SaveToSettings(const Proc::IPolicyEx& policy, const std::string& prefix, ISettingsManager& settings);
};

}  // namespace Tavrin::App
