#pragma once
// The trim editor as the player's control panel drives it while it is the Trim tab's page:
// the working copy it edits, the fragments it keeps, and the cut state it shows. GUI thread.
#include <memory>


namespace Tavrin {

class DataItem;
namespace Converter::UseCases {
class ICutPresenter;
}

class ITrimEditor {
public:
    virtual ~ITrimEditor() = default;
    virtual void SetActiveItem(const std::shared_ptr<DataItem>& item) = 0;
    // The item's fragments back on the timeline.
    virtual void RestoreTimelineIntervals() = 0;
    // Another item: fragments and history go, the item is left as it is.
    virtual void ClearTimelineIntervals() = 0;
    // Every fragment and the cut go from the item.
    virtual void ResetAllIntervals() = 0;
    // Tells the editor's observers of a reset.
    virtual void Reset() = 0;
    // Writes the deleted fragments into the item as its cut and asks to apply.
    virtual void ApplyCut() = 0;
    virtual void ShowCutMarkers() = 0;
    virtual void HideCutMarkers() = 0;
    virtual void ClosePlayer() = 0;
    virtual void SetPlaying(bool playing) = 0;
    virtual std::shared_ptr<Converter::UseCases::ICutPresenter> GetCutPresenter() const = 0;
};

}  // namespace Tavrin
