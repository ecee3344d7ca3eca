#include "src/Applications/Ostrane/Player/PlayerControlPanel.h"

namespace Tavrin {

PlayerControlPanel::PlayerControlPanel(QWidget* parent) : Converter::AbstractItemEditor(parent) {}
PlayerControlPanel::~PlayerControlPanel() = default;

void PlayerControlPanel::ApplyEffect() { SetAppliedEffect(true); }

}  // namespace Tavrin
