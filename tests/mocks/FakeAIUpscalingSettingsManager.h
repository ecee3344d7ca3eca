/*
 * Keeps the add-file folder in one public field that the setter overwrites and the getter returns,
 * so a test can preset it or read what was stored.
 */
#pragma once
// The upscaling settings in memory.
#include "src/Applications/Ostrane/Features/AIUpscaling/UseCases/IAIUpscalingSettingsManager.h"

namespace Tavrin::Test {

class FakeAIUpscalingSettingsManager : public Converter::AIUpscaling::UseCases::IAIUpscalingSettingsManager {
public:
    ioPath GetAddFilePath() const override { return folder; }
    void SetAddFilePath(const ioPath& f) override { folder = f; }
    ioPath folder;
};

}  // namespace Tavrin::Test
