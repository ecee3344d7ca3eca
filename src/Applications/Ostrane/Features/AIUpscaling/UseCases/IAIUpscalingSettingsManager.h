#pragma once
// The folder of the last loaded file, kept across runs.
#include "Core/ioPath.h"

namespace Tavrin::Converter::AIUpscaling::UseCases {

class IAIUpscalingSettingsManager {
public:
    // Empty when none is stored or the stored folder no longer exists.
    virtual ioPath GetAddFilePath() const = 0;
    // An empty or missing folder is ignored.
    virtual void SetAddFilePath(const ioPath& folder) = 0;
    virtual ~IAIUpscalingSettingsManager() = default;
};

}  // namespace Tavrin::Converter::AIUpscaling::UseCases
