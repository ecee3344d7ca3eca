/*
 * Packs each capability call into a functor that holds its own arguments and leaves it to the
 * forwarder to run it on the target.
 */
#include "Transcoder/Runner/TranscoderFeaturesAdapter.h"

#include <utility>

namespace Tavrin {

TranscoderFeaturesAdapter::TranscoderFeaturesAdapter(ITranscoderFeaturesHandler* target) : m_target(target) {}

TranscoderFeaturesAdapter::~TranscoderFeaturesAdapter() = default;

void TranscoderFeaturesAdapter::SetPresetsCapabilities(std::map<std::string, TranscodingFeatures> capabilities)
{
    // The functor is mutable because it moves its map on to the target, so it can deliver only
    // once. A null target drops the call.
    m_forwarder.Forward([target = m_target, c = std::move(capabilities)]() mutable {
        if (target)
            target->SetPresetsCapabilities(std::move(c));
    });
}

void TranscoderFeaturesAdapter::SetItemCapabilities(std::uint32_t uid, TranscodingFeatures features, bool estimated)
{
    m_forwarder.Forward([target = m_target, uid, features, estimated] {
        if (target)
            target->SetItemCapabilities(uid, features, estimated);
    });
}

}  // namespace Tavrin
