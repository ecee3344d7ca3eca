/*
 * Sets up a ready-made offline warning with a single Close button and fixed texts.
 */
#include "src/Applications/Ostrane/Nags/NoInternetAlertBox.h"

#include <QCoreApplication>

namespace Tavrin::Converter {

// The title carries a disambiguation, so translators can word it apart from the survey dialog's
// identical "Feedback" text in the same context.
NoInternetAlertBox::NoInternetAlertBox(QWidget* parent)
    : Util::AlertBox(Util::AlertBox::Warning,
                     QCoreApplication::translate("NPS+Feedback", "Feedback", "title of the no-internet window"),
                     QCoreApplication::translate("NPS+Feedback", "It seems you're offline."), QMessageBox::Close, parent,
                     Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("NPSFeedbackNoInternetAlertBox"));
    setInformativeText(QCoreApplication::translate("NPS+Feedback", "Check your Internet connection and try again."));
}

}  // namespace Tavrin::Converter
