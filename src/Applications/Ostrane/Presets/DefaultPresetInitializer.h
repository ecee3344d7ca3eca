#pragma once
// The product's default preset, as the customization names it.
#include "Core/PropagateConstPtr.h"
#include "Core/ioPath.h"

#include <string>

namespace Tavrin::Converter {

class DefaultPresetInitializer {
public:
    // profile: a product variant (this program passes none); defaultPresetId: the
    // customization's "DEFAULT_PRESET_ID"; dataLocation: the application's data folder.
    DefaultPresetInitializer(const std::string& profile, const std::string& defaultPresetId, const ioPath& dataLocation);
    ~DefaultPresetInitializer();

    // The id as given; empty when the customization names none.
    std::string GetDefaultPresetID() const;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter
