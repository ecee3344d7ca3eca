/*
 * Combines a Qt frame with the IRotatePanel interface, so the presenter can work with the widget
 * without knowing Qt. Clicks leave through the observer list, while the apply-to-all state comes
 * in through SetApplyToAll.
 */
#pragma once
// The rotate-and-flip panel: title, a quarter turn either way, the two mirrors and "Apply to
// all files". Each click is reported at once.
#include "Gui/MFrame.h"
#include "src/Applications/Ostrane/Features/Rotate/Adapters/IRotatePanel.h"

#include <map>

class QCheckBox;
class QLabel;
class QPushButton;

namespace Tavrin::GUI {
class MLabel;
}

namespace Tavrin::Converter::Details {

class RotatePanel : public GUI::MFrame, public Adapters::IRotatePanel {
    Q_OBJECT
public:
    explicit RotatePanel(QWidget* parent = nullptr);
    ~RotatePanel() override;

    void SetApplyToAll(bool on) override;
    void FindEffectRequest() override;
    void RegisterEventHandler(Adapters::IRotatePanelObserver* observer) override;
    void UnregisterEventHandler(Adapters::IRotatePanelObserver* observer) override;

    // Uses map::at, so a type without a button throws std::out_of_range and does not return null.
    QPushButton* GetButton(Adapters::IRotatePanelObserver::EffectType type) const { return m_buttons.at(type); }
    QCheckBox* GetApplyToAllCheckBox() const { return m_rotateApplyToAllCheckBox; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();
    void TrackEffect(Adapters::IRotatePanelObserver::EffectType type);

    Core::EventHandlerList<Adapters::IRotatePanelObserver> m_observers;
    // The widgets are plain pointers because their Qt parents own and delete them.
    QLabel* m_rotateTitleLabel;
    QPushButton* m_rotateCounterClockwiseButton;
    QPushButton* m_rotateClockwiseButton;
    QPushButton* m_flipVerticallyButton;
    QPushButton* m_flipHorizontallyButton;
    QCheckBox* m_rotateApplyToAllCheckBox;
    GUI::MLabel* m_rotateApplyToAllLabel;
    // Filled once in the constructor; the pointers refer to the same four buttons as the members
    // above.
    std::map<Adapters::IRotatePanelObserver::EffectType, QPushButton*> m_buttons;
    // True just while SetApplyToAll sets the box, which separates restored values from the user's
    // choices.
    bool m_settingApplyToAll = false;
};

}  // namespace Tavrin::Converter::Details
