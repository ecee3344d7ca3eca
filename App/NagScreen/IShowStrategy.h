#pragma once
// Places a message screen before it is shown. GUI thread.
class QWidget;

namespace Tavrin::App::NagScreen {

class IShowStrategy {
public:
    virtual ~IShowStrategy() = default;
    virtual void Place(QWidget& screen) = 0;
};

}  // namespace Tavrin::App::NagScreen
