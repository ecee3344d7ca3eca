#pragma once
// The parent of dialogs that come up on their own (file-open events, alerts): the main
// window while one exists, else null. GUI thread only.
#include <QPointer>
#include <QWidget>

namespace Tavrin::Util {

class SpontaneousDialog {
public:
    static void SetMainWindow(QWidget* window);
    static QWidget* GetMainWindow();
};

}  // namespace Tavrin::Util
