#pragma once
// The output-folder button of the main window: a menu of folders (filled by the
// output-folder mediator) with "Choose folder..." and "Open folder" below them.
#include "Gui/ButtonWithMenu.h"

namespace Tavrin::GUI {

class AddDestinationButton : public ButtonWithMenu {
    Q_OBJECT
public:
    explicit AddDestinationButton(QWidget* parent = nullptr);

    // Re-reads the command texts after a language change.
    void Retranslate();

signals:
    void AddDirectoryRequested();
    void OpenDirectoryRequested();

private:
    QAction* m_choose = nullptr;
    QAction* m_open = nullptr;
};

}  // namespace Tavrin::GUI
