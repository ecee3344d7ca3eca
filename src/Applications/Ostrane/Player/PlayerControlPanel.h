#pragma once
// The controls under the player's picture: the timeline with the time, the five playback
// buttons, the Input/Output switch, the volume, snapshot and full-screen buttons. It is
// also the effects editor's trim page: the trim editor attached to it (the cut tools and
// timeline above its own controls) is shown while the Trim tab is open and edits the
// editor's working copy; leaving the tab commits the cut (IntervalErased).
#include "src/Applications/Ostrane/Effect/AbstractItemEditor.h"
#include "src/Applications/Ostrane/Player/PlayerViewMode.h"

#include <cstdint>
#include <memory>

class QAbstractButton;
class QSlider;

namespace Tavrin::GUI {
class MSliderButton;
}

namespace Tavrin {
class ITrimEditor;
namespace Converter {
class PlayerViewModeWidget;
namespace UseCases {
class ICutPresenter;
}
}  // namespace Converter

// The panel's controls; the first five are the playback buttons in the ids the panel
// logic maps to button codes.
enum class PlayerPanelControl : int32_t {
    PlayPause = 0,
    PrevFrame = 1,
    NextFrame = 2,
    GotoStart = 3,
    GotoEnd = 4,
    Timeline,
    Volume,
    Fullscreen,
    Snapshot,
    OpenEditor,  // the player's "Edit": from the player to the editor on the played item
};

class PlayerControlPanel : public Converter::AbstractItemEditor {
    Q_OBJECT
public:
    explicit PlayerControlPanel(QWidget* parent = nullptr);
    ~PlayerControlPanel() override;

    // The trim page: the cut editor's item is the working copy from SetEditorActive.
    void OnActiveItemChanged(unsigned int uid) override;
    void SetEditorActive() override;
    void SetEditorInactive() override;
    void ResetEffects(const std::string& tag) override;
    void ApplyEffect() override;
    bool HasDefaultSettings() override { return true; }
    // Commits the cut of the fragments shown into the edited item.
    void IntervalErased();
    void ShowCutMarkers();
    void HideCutMarkers();
    void OnClosePlayer();
    std::shared_ptr<Converter::UseCases::ICutPresenter> GetCutPresenter() const;
    // Puts the trim editor (a widget: the one timeline of the player) under the toolbar, in
    // place of the panel's plain slider, and its cut buttons into the toolbar.
    void AttachCutPanel(QWidget* widget, ITrimEditor* editor);
    // The toolbar's state: 0 the cut state (cut buttons, no Input/Output switch), 1 the
    // player state (the switch, no cut buttons).
    void SwitchControlIndex(int index);
    int GetControlIndex() const;
    QWidget* GetCutPanel() const;

    void SetTimeBounds(int64_t start, int64_t end);
    // The length of the played item, µs.
    int64_t GetDuration() const;
    // Seeks as a move of the timeline's handle does: the time shown and PlaybackTimeChanged.
    void SeekTo(int64_t position);
    void UpdatePausePlaybackState(bool playing);
    void SetControlEnabled(PlayerPanelControl control, bool enabled);
    bool IsControlEnabled(PlayerPanelControl control) const;
    // Moves the timeline's handle and the time shown; reports nothing.
    void SetPlaybackPosition(int64_t position);
    // The position of the timeline's handle, µs.
    int64_t GetCurrentPlaybackTime() const;
    void SetVolume(int volume);
    int GetVolume() const;
    void SetFullscreenChecked(bool on);
    // Presses play/pause as the user would.
    void ClickPlayPause();

    Converter::PlayerViewModeWidget* GetViewModeWidget() const;
    void SetPlayerViewMode(PlayerViewMode mode);
    void SwitchToInputMode();
    void SwitchToOutputMode();

    QAbstractButton* Button(PlayerPanelControl control) const;
    QSlider* Timeline() const;
    QSlider* VolumeSlider() const;
    GUI::MSliderButton* VolumeButton() const;

signals:
    void RequestApply();
    void ControlActivated(Tavrin::PlayerPanelControl control);
    // The user moved the timeline's handle.
    void PlaybackTimeChanged();
    void TimelinePressed();
    void TimelineReleased();
    void VolumeValueChanged(int volume);
    void PlayerViewModeChanged(Tavrin::PlayerViewMode mode);
    // The player's position as the panel now shows it, µs.
    void PlaybackPositionShown(int64_t position);
    void TimeBoundsChanged(int64_t start, int64_t end);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace Tavrin

Q_DECLARE_METATYPE(Tavrin::PlayerPanelControl)
