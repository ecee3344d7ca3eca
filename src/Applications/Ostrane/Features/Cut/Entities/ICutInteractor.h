#pragma once
// The cut editor's use case as its host page drives it. GUI thread.
namespace Tavrin::Converter::Entities {

class ICutInteractor {
public:
    // Writes the fragments into the item and erases the deleted ones from its output.
    virtual void ApplyCut() = 0;
    // Removes the item's cut; the fragments stay for editing.
    virtual void ResetCut() = 0;
    // Shows the item's fragments and starts recording history.
    virtual void RestoreTimelineIntervals() = 0;
    virtual void ResetAllIntervals() = 0;
    virtual void ClearTimelineIntervals() = 0;
    virtual ~ICutInteractor() = default;
};

// What the editor's usage statistics hear of the cut editor; may be absent.
class ICutEditorStatistics {
public:
    virtual ~ICutEditorStatistics() = default;
    virtual void OnApplyEffect() = 0;
    virtual void OnResetClicked() = 0;
};

}  // namespace Tavrin::Converter::Entities
