/*
 * Holds the three constructor values in a private struct and hands the default preset id back as
 * it was given.
 */
#include "src/Applications/Ostrane/Presets/DefaultPresetInitializer.h"

namespace Tavrin::Converter {

struct DefaultPresetInitializer::Impl {
    std::string profile;
    std::string defaultPresetId;
    ioPath dataLocation;
};

DefaultPresetInitializer::DefaultPresetInitializer(const std::string& profile, const std::string& defaultPresetId,
                                                   const ioPath& dataLocation)
    : m_impl(std::make_unique<Impl>(Impl{profile, defaultPresetId, dataLocation}))
{
}

// Defaulted here because Impl is complete only in this source, while the header merely declares
// it.
DefaultPresetInitializer::~DefaultPresetInitializer() = default;

std::string DefaultPresetInitializer::GetDefaultPresetID() const { return m_impl->defaultPresetId; }

}  // namespace Tavrin::Converter
