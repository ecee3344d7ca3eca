#pragma once
// The window an output-folder mediator serves: the button whose menu lists the folders,
// and where failures are shown. GUI thread.
#include <QString>

namespace Tavrin {
namespace GUI {
class ButtonWithMenu;
}

class IWidgetProvider {
public:
    virtual ~IWidgetProvider() = default;
    // The same button every time; null when the window has none.
    virtual GUI::ButtonWithMenu* GetDestinationButton() const = 0;
    // Caption, then message; the message is plain text. A window may show nothing.
    virtual void ShowErrorBox(const QString& caption, const QString& message) const = 0;
};

}  // namespace Tavrin
