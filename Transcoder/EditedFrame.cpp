#include "Transcoder/EditedFrame.h"

#include "Proc/Settings/SettingsEffectCrop.h"
#include "Proc/Settings/SettingsEffectFixVertVideo.h"
#include "Proc/Settings/SettingsEffectTranspose.h"
#include "Proc/Settings/SettingsResizer.h"
#include "Transcoder/DataItem.h"

#include <algorithm>
#include <cmath>

namespace Tavrin {

std::pair<int, int> EditedFrameSize(const DataItem& item, int width, int height)
{
    const auto streams = item.GetVideoEditStreams();
    if (streams.empty() || !streams.front())
        return {width, height};
    auto entries = streams.front()->GetEntries();
    std::stable_partition(entries.begin(), entries.end(), [](const Proc::SettingsEditStream::Entry& e) {
        return dynamic_cast<const Proc::SettingsEffectCrop*>(e.settings.get()) != nullptr;
    });
    int w = width, h = height;
    for (const auto& entry : entries) {
        const Proc::Settings* s = entry.settings.get();
        if (!s || s->IsEmpty())
            continue;
        if (const auto* crop = dynamic_cast<const Proc::SettingsEffectCrop*>(s)) {
            w = static_cast<int>(crop->GetWidth());
            h = static_cast<int>(crop->GetHeight());
        } else if (const auto* turn = dynamic_cast<const Proc::SettingsEffectTranspose*>(s)) {
            if (turn->GetRotation() % 2 == 1)
                std::swap(w, h);
        } else if (const auto* fill = dynamic_cast<const Proc::SettingsEffectFixVertVideo*>(s)) {
            const Conf::FrameInfo frame = fill->GetFrameInfo();
            if (frame.width > 0 && frame.height > 0) {
                w = static_cast<int>(frame.width);
                h = static_cast<int>(frame.height);
            }
        } else if (const auto* resizer = dynamic_cast<const Proc::SettingsResizer*>(s)) {
            if (resizer->GetImplName() == Proc::ImplNames::NEUROVANE && !resizer->GetModelData().empty())
                return {width, height};
            if (resizer->GetMode() == Proc::SettingsResizer::MODE_CUSTOM_SCALE && resizer->GetCustomScale() > 0 && w > 0 && h > 0) {
                w = std::max(2, static_cast<int>(std::lround(w * resizer->GetCustomScale() / 2)) * 2);
                h = std::max(2, static_cast<int>(std::lround(h * resizer->GetCustomScale() / 2)) * 2);
            }
        }
    }
    if (w <= 0 || h <= 0)
        return {width, height};
    return {w, h};
}

}  // namespace Tavrin
