/*
 * Asks for a folder through Qt's dialog, adding ShowDirsOnly to whatever options are passed; the
 * folder's content is not checked.
 */
#include "Gui/StandardDialogs.h"

namespace Tavrin::Gui {

QString StandardDialogs::getDVDDirectory(QWidget* parent, const QString& caption, const QString& folder,
                                         QFileDialog::Options options)
{
    return QFileDialog::getExistingDirectory(parent, caption, folder, options | QFileDialog::ShowDirsOnly);
}

}  // namespace Tavrin::Gui
