#pragma once
// A start-up splash. The first operation is called when the program sets up, the second
// when another instance holds the single-instance guard.
class QFont;

namespace Tavrin::App {

class ISplash {
public:
    virtual ~ISplash() = default;
    virtual void Show() = 0;
    virtual void OtherInstanceFound() = 0;
    virtual void ShowMessage() = 0;
    virtual void Finish() = 0;
    virtual void SetStatusFont(const QFont& font) = 0;
};

}  // namespace Tavrin::App
