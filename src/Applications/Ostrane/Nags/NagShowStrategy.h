#pragma once
// Message screens belong to the main window and open centred over it; when that would cross
// the edge of the screen's available area, or the window is maximized, they open centred on
// that area instead.
#include "App/NagScreen/IShowStrategy.h"

class QDialog;
class QSize;

class NagShowStrategy : public Tavrin::App::NagScreen::IShowStrategy {
public:
    QWidget* ParentFor(const QString& trigger) override;
    void Place(QWidget& screen) override;

    // Moves the dialog of the size by its parent widget; a dialog without one stays put.
    static void LocateDialog(QDialog* dialog, const QSize& size);
};
