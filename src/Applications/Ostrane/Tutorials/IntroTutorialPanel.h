#pragma once
// The strip of the main window that invites a new user into the help window: a line of
// text, "LET'S GO!" and, when allowed, a close button.
#include "Core/PropagateConstPtr.h"
#include "Gui/MFrame.h"

namespace Tavrin::Converter {

class IntroTutorialPanel : public GUI::MFrame {
    Q_OBJECT
public:
    explicit IntroTutorialPanel(QWidget* parent = nullptr);
    ~IntroTutorialPanel() override;

    void SetClosePanelAllowed(bool allowed);

signals:
    void StartTutorial();
    void Close();

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter
