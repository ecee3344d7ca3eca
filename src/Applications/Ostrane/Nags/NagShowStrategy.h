#pragma once
// Places a message screen over the main window, or centred on the available screen when
// there is none.
#include "App/NagScreen/IShowStrategy.h"

class NagShowStrategy : public Tavrin::App::NagScreen::IShowStrategy {
public:
    void Place(QWidget& screen) override;
};
