#pragma once
// Receiver of the capability manager's results: how a conversion would be accelerated
// (TranscodingFeatures), per preset id and per item. Called on the manager's executor;
// GUI code registers a TranscoderFeaturesAdapter instead of itself.
#include "Transcoder/TranscodingFeatures.h"

#include <cstdint>
#include <map>
#include <string>

namespace Tavrin {

class ITranscoderFeaturesHandler {
public:
    // The whole set: preset id to kind, for every preset of the store.
    virtual void SetPresetsCapabilities(std::map<std::string, TranscodingFeatures> capabilities) = 0;
    // One item's kind with its own preset; the flag tells an estimate.
    virtual void SetItemCapabilities(std::uint32_t uid, TranscodingFeatures features, bool estimated) = 0;
    virtual ~ITranscoderFeaturesHandler() = default;
};

}  // namespace Tavrin
