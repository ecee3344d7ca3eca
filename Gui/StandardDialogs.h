#pragma once
// File dialogs of the widget library that the plain Qt dialogs do not offer as such.
#include <QFileDialog>
#include <QString>

namespace Tavrin::Gui {

class StandardDialogs {
public:
    // A folder holding a DVD: the VIDEO_TS folder itself or the disc folder above it. Empty on
    // cancel.
    static QString getDVDDirectory(QWidget* parent, const QString& caption, const QString& folder,
                                   QFileDialog::Options options = QFileDialog::ShowDirsOnly);
};

}  // namespace Tavrin::Gui
