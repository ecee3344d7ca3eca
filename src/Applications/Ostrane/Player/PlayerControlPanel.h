#pragma once
// The player's trim page in the form the item proxies need: an editor page whose apply
// also asks the effects controller to apply the trim result.
#include "src/Applications/Ostrane/Effect/AbstractItemEditor.h"

namespace Tavrin {

class PlayerControlPanel : public Converter::AbstractItemEditor {
    Q_OBJECT
public:
    explicit PlayerControlPanel(QWidget* parent = nullptr);
    ~PlayerControlPanel() override;

    void ApplyEffect() override;

signals:
    void RequestApply();
};

}  // namespace Tavrin
