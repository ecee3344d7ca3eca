/*
 * Works out how large a picture is after a list of edits, and where an overlay lies once that size
 * has changed. EditedFrameSize puts the edits in conversion order and feeds the size each one
 * gives into the next, so a turn swaps the sides a crop has left. A size of (0, 0) stands for
 * unknown and passes through turns and scales, until an edit with a frame of its own makes the
 * size known again. Nothing is kept between calls.
 */
#include "Transcoder/EditedFrame.h"

#include "Proc/Settings/SettingsEffectCrop.h"
#include "Proc/Settings/SettingsEffectFixVertVideo.h"
#include "Proc/Settings/SettingsEffectTranspose.h"
#include "Proc/Settings/SettingsResizer.h"
#include "Shared/ImplNames.h"
#include "Transcoder/DataItem.h"

#include <algorithm>
#include <cmath>

namespace Tavrin {

std::vector<Proc::SettingsEditStream::Entry> EditsInConversionOrder(const Proc::SettingsEditStream& stream)
{
    // The reordering works on a copy of the list, so the stream keeps its own order.
    auto entries = stream.GetEntries();
    // The crop is given in pixels of the source picture, so it comes before every other edit
    // whatever order the records were made in (a turn first, then a crop drawn on the source).
    std::stable_partition(entries.begin(), entries.end(), [](const Proc::SettingsEditStream::Entry& e) {
        // An entry without settings casts to null and so stays among the other edits.
        return dynamic_cast<const Proc::SettingsEffectCrop*>(e.settings.get()) != nullptr;
    });
    return entries;
}

std::pair<int, int> SizeAfterEdit(const Proc::Settings& edit, int width, int height)
{
    // Crop and side fill come before the check for an unknown size because their result does not
    // depend on the incoming one.
    if (const auto* crop = dynamic_cast<const Proc::SettingsEffectCrop*>(&edit))
        return {static_cast<int>(crop->GetWidth()), static_cast<int>(crop->GetHeight())};
    if (const auto* fill = dynamic_cast<const Proc::SettingsEffectFixVertVideo*>(&edit)) {
        const Conf::FrameInfo frame = fill->GetFrameInfo();
        if (frame.width > 0 && frame.height > 0)
            return {static_cast<int>(frame.width), static_cast<int>(frame.height)};
    }
    if (width <= 0 || height <= 0)
        return {0, 0};
    // An odd number of turns swaps the sides: 1920x1080 becomes 1080x1920 at rotation 1 or 3.
    if (const auto* turn = dynamic_cast<const Proc::SettingsEffectTranspose*>(&edit))
        return turn->GetRotation() % 2 == 1 ? std::pair{height, width} : std::pair{width, height};
    if (const auto* resizer = dynamic_cast<const Proc::SettingsResizer*>(&edit)) {
        if (resizer->GetImplName() == Proc::ImplNames::NEUROVANE && !resizer->GetModelData().empty())
            return {0, 0};  // the model decides the factor
        // Halving before rounding and doubling after gives even sides: 853x480 at 1.5 becomes
        // 1280x720. The floor of 2 keeps a tiny scale from giving an empty picture.
        if (resizer->GetMode() == Proc::SettingsResizer::MODE_CUSTOM_SCALE && resizer->GetCustomScale() > 0)
            return {std::max(2, static_cast<int>(std::lround(width * resizer->GetCustomScale() / 2)) * 2),
                    std::max(2, static_cast<int>(std::lround(height * resizer->GetCustomScale() / 2)) * 2)};
    }
    return {width, height};
}

OverlayPlace OverlayOnPicture(const Proc::SettingsWatermarkMixer& overlay, int width, int height)
{
    const Conf::FrameInfo& frame = overlay.GetFrameInfo();
    OverlayPlace place{overlay.GetX(), overlay.GetY(), static_cast<int>(frame.width), static_cast<int>(frame.height)};
    const int fromWidth = static_cast<int>(overlay.GetPlacedOnWidth()), fromHeight = static_cast<int>(overlay.GetPlacedOnHeight());
    if (fromWidth <= 0 || fromHeight <= 0 || width <= 0 || height <= 0 || (fromWidth == width && fromHeight == height))
        return place;
    // The centre moves by each axis's own factor, the size by the smaller one. A 320x160 overlay
    // at (800, 460) placed on 1920x1080 and now on 1080x1080 has factors 0.5625 and 1: it becomes
    // 180x90 with its centre at (540, 540), so at (450, 495).
    const double sx = double(width) / fromWidth, sy = double(height) / fromHeight, s = std::min(sx, sy);
    const double centreX = (place.x + place.width / 2.0) * sx, centreY = (place.y + place.height / 2.0) * sy;
    // The size is settled before the position, which is counted back from the centre with the new
    // size. The inner max calls keep each clamp's upper bound from falling below its lower one,
    // which std::clamp does not allow.
    place.width = std::clamp(static_cast<int>(std::lround(place.width * s)), 2, std::max(2, width));
    place.height = std::clamp(static_cast<int>(std::lround(place.height * s)), 2, std::max(2, height));
    place.x = std::clamp(static_cast<int>(std::lround(centreX - place.width / 2.0)), 0, std::max(0, width - place.width));
    place.y = std::clamp(static_cast<int>(std::lround(centreY - place.height / 2.0)), 0, std::max(0, height - place.height));
    return place;
}

std::pair<int, int> EditedFrameSize(const DataItem& item, int width, int height)
{
    const auto streams = item.GetVideoEditStreams();
    if (streams.empty() || !streams.front())
        return {width, height};
    std::pair<int, int> size{width, height};
    for (const auto& entry : EditsInConversionOrder(*streams.front()))
        if (entry.settings && !entry.settings->IsEmpty())
            size = SizeAfterEdit(*entry.settings, size.first, size.second);
    // Tested only after the last edit, since a later crop or side fill can replace an unknown
    // size.
    if (size.first <= 0 || size.second <= 0)
        return {width, height};
    return size;
}

}  // namespace Tavrin
