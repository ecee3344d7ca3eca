/*
 * Each override wraps its call in a lambda and hands it to the one shared m_forwarder, so events
 * of different kinds go through a single queue. The lambda carries the target pointer and copies
 * of the arguments, and it reads nothing from the adapter when it runs later.
 */
#include "Transcoder/TranscoderModelEventGUIAdapter.h"

using Tavrin::ioPath;
using Tavrin::ITranscoderModelEvent;

TranscoderModelEventGUIAdapter::TranscoderModelEventGUIAdapter(ITranscoderModelEvent& target) : m_target(&target) {}

TranscoderModelEventGUIAdapter::~TranscoderModelEventGUIAdapter() = default;

void TranscoderModelEventGUIAdapter::OnModelStatusChanged(std::uint32_t status)
{
    // The pointer is copied into the closure instead of capturing this. The target is not owned.
    m_forwarder.Forward([target = m_target, status] { target->OnModelStatusChanged(status); });
}

void TranscoderModelEventGUIAdapter::OnItemAdded(std::uint32_t uid)
{
    m_forwarder.Forward([target = m_target, uid] { target->OnItemAdded(uid); });
}

void TranscoderModelEventGUIAdapter::OnItemListAdded(const std::vector<std::uint32_t>& uids)
{
    // Capturing by value copies the whole vector. A reference capture would dangle, because the
    // caller's list may be gone when the queued call runs.
    m_forwarder.Forward([target = m_target, uids] { target->OnItemListAdded(uids); });
}

void TranscoderModelEventGUIAdapter::OnItemChanged(std::uint32_t uid)
{
    m_forwarder.Forward([target = m_target, uid] { target->OnItemChanged(uid); });
}

void TranscoderModelEventGUIAdapter::OnItemRemoved(std::uint32_t uid)
{
    m_forwarder.Forward([target = m_target, uid] { target->OnItemRemoved(uid); });
}

void TranscoderModelEventGUIAdapter::OnItemListRemoved(const std::vector<std::uint32_t>& uids)
{
    m_forwarder.Forward([target = m_target, uids] { target->OnItemListRemoved(uids); });
}

void TranscoderModelEventGUIAdapter::OnAllTranscodingCompleted(bool success, const std::vector<ioPath>& outputs)
{
    m_forwarder.Forward([target = m_target, success, outputs] { target->OnAllTranscodingCompleted(success, outputs); });
}

void TranscoderModelEventGUIAdapter::OnAllTranscodingAborted(const std::vector<ioPath>& outputs)
{
    m_forwarder.Forward([target = m_target, outputs] { target->OnAllTranscodingAborted(outputs); });
}
