#pragma once
// What the player's control panel reports to the player controller. GUI thread.
#include <cstdint>

// Codes of the panel's buttons.
enum BtnCode : int32_t {
    BtnPlayPause = 1,
    BtnStop = 2,
    BtnNextFrame = 4,
    BtnPrevFrame = 8,
    BtnFirstFrame = 64,
    BtnLastFrame = 128,
    BtnFullscreen = 2048,
};

class IControlPanelEventObserver {
public:
    virtual void OnMouseEnteredPanel() = 0;
    virtual void OnMouseLeftPanel() = 0;
    virtual void OnStartPositionChange() = 0;
    virtual void OnStopPositionChange() = 0;
    virtual void OnPositionChanged(int64_t position) = 0;
    virtual void OnButtonClicked(BtnCode code) = 0;
    virtual void OnCheckboxSwitched(BtnCode code, bool on) = 0;
    virtual void OnAudioVolumeChanged(int volume) = 0;
    virtual ~IControlPanelEventObserver() = default;
};
