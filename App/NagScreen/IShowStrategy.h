#pragma once
// Places and shows a message screen. GUI thread.
#include <QDialog>
#include <QString>

namespace Tavrin::App::NagScreen {

class IShowStrategy {
public:
    virtual ~IShowStrategy() = default;
    // The window a screen of the trigger belongs to; null: none.
    virtual QWidget* ParentFor(const QString& trigger)
    {
        (void)trigger;
        return nullptr;
    }
    virtual void Place(QWidget& screen) = 0;
    // Shows the screen of the trigger modally and gives the dialog's result.
    virtual int ShowNag(const QString& trigger, QDialog& screen)
    {
        (void)trigger;
        Place(screen);
        return screen.exec();
    }
};

}  // namespace Tavrin::App::NagScreen
