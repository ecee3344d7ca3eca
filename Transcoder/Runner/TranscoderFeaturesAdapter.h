#pragma once
// Re-posts the capability manager's results to the thread that created the adapter (the
// GUI thread), with copies of the arguments, in order. Register the adapter with the
// manager instead of the target, and unregister it before it and the target go.
#include "Transcoder/Runner/ITranscoderFeaturesHandler.h"
#include "Util/FunctorExecutionForwarder.h"

namespace Tavrin {

class TranscoderFeaturesAdapter : public virtual ITranscoderFeaturesHandler {
public:
    // Construct on the GUI thread.
    explicit TranscoderFeaturesAdapter(ITranscoderFeaturesHandler* target);
    ~TranscoderFeaturesAdapter() override;

    void SetPresetsCapabilities(std::map<std::string, TranscodingFeatures> capabilities) override;
    void SetItemCapabilities(std::uint32_t uid, TranscodingFeatures features, bool estimated) override;

private:
    ITranscoderFeaturesHandler* m_target;
    Util::FunctorExecutionForwarder m_forwarder;
};

}  // namespace Tavrin
