#pragma once
// The row of controls above the player's timeline: full screen, snapshot and volume on the
// left; the playback buttons in the middle; the cut buttons, the Input/Output switch and
// "Edit" on the right. The two side frames share the width left of and right of the
// playback buttons; neither is squeezed below what its controls need.
#include "Gui/MFrame.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/IPlayerToolbar.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/GUIControlsImpl.h"

class QLabel;

namespace Tavrin::Converter::Details {

class PlayerToolbar : public GUI::MFrame, public GUIControlsImpl<Adapters::IPlayerToolbar, Adapters::PlayerToolbarControl> {
    Q_OBJECT
public:
    explicit PlayerToolbar(QWidget* parent = nullptr);
    ~PlayerToolbar() override;

    // The played time and the length, beside the volume.
    QLabel* TimeLabel() const { return m_time; }
    // The full-screen button's look and tooltip for the window's state.
    void SetFullscreenChecked(bool on);

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    QLabel* m_time = nullptr;
};

}  // namespace Tavrin::Converter::Details
