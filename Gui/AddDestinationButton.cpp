/*
 * Adds two fixed commands below the button's folder entries and passes their triggers on as
 * signals of its own.
 */
#include "Gui/AddDestinationButton.h"

#include <QAction>
#include <QCoreApplication>

namespace Tavrin::GUI {

AddDestinationButton::AddDestinationButton(QWidget* parent) : ButtonWithMenu(parent)
{
    // Both actions start without text, and Retranslate fills it in once they exist, so a language
    // change renames the same actions.
    m_choose = AddCommand(QString());
    m_choose->setObjectName(QStringLiteral("chooseFolderAction"));
    m_open = AddCommand(QString());
    m_open->setObjectName(QStringLiteral("openFolderAction"));
    connect(m_choose, &QAction::triggered, this, &AddDestinationButton::AddDirectoryRequested);
    connect(m_open, &QAction::triggered, this, &AddDestinationButton::OpenDirectoryRequested);
    Retranslate();
}

void AddDestinationButton::Retranslate()
{
    m_choose->setText(QCoreApplication::translate("MainFormClass", "Choose folder..."));
    m_open->setText(QCoreApplication::translate("MainFormClass", "Open folder"));
}

}  // namespace Tavrin::GUI
