#pragma once
// The program's message box: a QMessageBox whose level picks the icon (0 notice,
// 1 error or warning, 2 question). Texts are shown as plain text, never as markup.
#include <QMessageBox>

namespace Tavrin::Util {

class AlertBox : public QMessageBox {
    Q_OBJECT
public:
    enum Level { Notice = 0, Error = 1, Question = 2, Warning = 3 };

    AlertBox(int level, const QString& title, const QString& text, QMessageBox::StandardButtons buttons,
             QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    // Shows the box modally and returns the button pressed.
    static QMessageBox::StandardButton Exec(int level, const QString& title, const QString& text,
                                            QMessageBox::StandardButtons buttons, QWidget* parent = nullptr,
                                            Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
};

}  // namespace Tavrin::Util
