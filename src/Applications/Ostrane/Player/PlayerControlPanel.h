#pragma once
// The strip under the player's picture (the toolbar, the timeline and the zoom controls of
// Details::PlayerControlPanel), as the player's playback logic drives it. It is also the
// effects editor's trim page: the trim editor attached to it (its presenters over the
// strip's timeline and cut buttons) edits the editor's working copy while the Trim tab is
// open; leaving the tab commits the cut (IntervalErased).
#include "src/Applications/Ostrane/Effect/AbstractItemEditor.h"
#include "src/Applications/Ostrane/Player/PlayerViewMode.h"

#include <cstdint>
#include <memory>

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
namespace Adapters {
class IPlaybackControls;
class IPlayerToolbar;
}  // namespace Adapters
namespace Details {
class PlayerControlPanel;
class PlayerToolbar;
class Timeline;
}  // namespace Details
}  // namespace Converter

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
    // The trim editor built over this strip's widgets; the panel owns it (a QObject child)
    // and destroys it before the strip.
    void AttachCutPanel(QObject* owner, ITrimEditor* editor);
    // The toolbar's state: 0 the cut state (cut buttons, no Input/Output switch), 1 the
    // player state (the switch, no cut buttons); any other value hides both.
    void SwitchControlIndex(int index);
    int GetControlIndex() const;
    QObject* GetCutPanel() const;

    // The strip: toolbar, timeline, time ruler and zoom controls.
    Converter::Details::PlayerControlPanel* GetUI() const;
    std::shared_ptr<Converter::Adapters::IPlayerToolbar> GetPlayerToolbar() const;
    std::shared_ptr<Converter::Adapters::IPlaybackControls> GetPlaybackControls() const;

    void SetTimeBounds(int64_t start, int64_t end);
    // The length of the played item, µs.
    int64_t GetDuration() const;
    // Seeks as a move of the timeline's handle does: the time shown and PlaybackTimeChanged.
    void SeekTo(int64_t position);
    void UpdatePausePlaybackState(bool playing);
    bool IsPlaying() const;
    // Pauses as a click on play/pause does, when playing.
    void PausePlayback();
    // Moves the timeline's handle and the time shown; reports nothing.
    void SetPlaybackPosition(int64_t position);
    // The position of the timeline's handle, µs.
    int64_t GetCurrentPlaybackTime() const;
    // Sets the volume shown, reporting nothing.
    void SetVolume(int volume);
    // The volume as the button's tooltip ("40%"), shown at once beside it while the panel is
    // visible.
    void ShowVolumeTooltip(int value);
    int GetVolume() const;
    void SetFullscreenChecked(bool on);
    // Presses play/pause as the user would.
    void ClickPlayPause();

    Converter::PlayerViewModeWidget* GetViewModeWidget() const;
    void SetPlayerViewMode(PlayerViewMode mode);
    void SwitchToInputMode();
    void SwitchToOutputMode();

    Converter::Details::Timeline* Timeline() const;
    QSlider* VolumeSlider() const;
    GUI::MSliderButton* VolumeButton() const;

signals:
    void RequestApply();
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
