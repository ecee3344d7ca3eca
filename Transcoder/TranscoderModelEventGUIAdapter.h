#pragma once
// Re-posts every model event to the thread that created the adapter (the GUI thread),
// with copies of its arguments, in the order the model raised them. Register the
// adapter with the model instead of the target; unregister it before it and the target
// go. Calls still queued when the adapter is destroyed never reach the target.
#include "Transcoder/ITranscoderModelEvent.h"
#include "Util/FunctorExecutionForwarder.h"

class TranscoderModelEventGUIAdapter : public virtual Tavrin::ITranscoderModelEvent {
public:
    // Construct on the GUI thread.
    explicit TranscoderModelEventGUIAdapter(Tavrin::ITranscoderModelEvent& target);
    ~TranscoderModelEventGUIAdapter() override;

    void OnModelStatusChanged(std::uint32_t status) override;
    void OnItemAdded(std::uint32_t uid) override;
    void OnItemListAdded(const std::vector<std::uint32_t>& uids) override;
    void OnItemChanged(std::uint32_t uid) override;
    void OnItemRemoved(std::uint32_t uid) override;
    void OnItemListRemoved(const std::vector<std::uint32_t>& uids) override;
    void OnAllTranscodingCompleted(bool success, const std::vector<Tavrin::ioPath>& outputs) override;
    void OnAllTranscodingAborted(const std::vector<Tavrin::ioPath>& outputs) override;

private:
    Tavrin::ITranscoderModelEvent* m_target;
    Tavrin::Util::FunctorExecutionForwarder m_forwarder;
};
