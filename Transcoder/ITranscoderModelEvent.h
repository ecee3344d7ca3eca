#pragma once
// Observer of the conversion model.
//
// Calls come from the model's worker threads or from the thread that changed the
// model; GUI code registers a TranscoderModelEventGUIAdapter instead of itself. When a
// call arrives the model already shows the change (an added item can be looked up, a
// removed one cannot). Status flags: see TranscoderModel::GetStatus.
#include "Core/ioPath.h"

#include <cstdint>
#include <vector>

namespace Tavrin {

class ITranscoderModelEvent {
public:
    virtual void OnModelStatusChanged(std::uint32_t status) = 0;
    virtual void OnItemAdded(std::uint32_t uid) = 0;
    virtual void OnItemListAdded(const std::vector<std::uint32_t>& uids) = 0;
    virtual void OnItemChanged(std::uint32_t uid) = 0;
    virtual void OnItemRemoved(std::uint32_t uid) = 0;
    // Many items went at once (all of them): one call instead of one each, which for ten
    // thousand rows was a forwarded call each to every observer. By default, one each.
    virtual void OnItemListRemoved(const std::vector<std::uint32_t>& uids)
    {
        for (const std::uint32_t uid : uids)
            OnItemRemoved(uid);
    }
    virtual void OnAllTranscodingCompleted(bool success, const std::vector<ioPath>& outputs) = 0;
    virtual void OnAllTranscodingAborted(const std::vector<ioPath>& outputs) = 0;
    virtual ~ITranscoderModelEvent() = default;
};

}  // namespace Tavrin
