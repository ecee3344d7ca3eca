#pragma once
// The five playback buttons in the middle of the player's toolbar: jump to beginning,
// previous frame, play/pause, next frame, jump to end, each with its key (Shift+Left, Left,
// Space, Right, Shift+Right) and a tooltip naming it.
#include "Gui/MFrame.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/IPlaybackControls.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/GUIControlsImpl.h"

namespace Tavrin::Converter::Details {

class PlaybackControls : public GUI::MFrame, public GUIControlsImpl<Adapters::IPlaybackControls, Adapters::PlaybackControl> {
    Q_OBJECT
public:
    explicit PlaybackControls(QWidget* parent = nullptr);
    ~PlaybackControls() override;

    void SetPlaybackInProgress(bool inProgress) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();
};

}  // namespace Tavrin::Converter::Details
