/*
 * Keeps the main window's output folder in step with its menu and with join mode. A menu choice
 * goes through OnActionSelected, which decides its kind, to SelectionPath, which stores the path
 * through the base class and signals the window. An empty stored path stands for "same as input".
 * Join mode overrides that kind, so OnJoin runs the current selection through SelectionPath again
 * before it changes the menu.
 */
#include "src/Applications/Ostrane/Mediators/DestinationDirectoryMediator.h"

#include "Gui/ButtonWithMenu.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/MainForm.h"

#include <QAction>
#include <QFileInfo>

namespace Tavrin {

DestinationDirectoryMediator::DestinationDirectoryMediator(MainForm& window, QObject* owner, Services services)
    : DirectoryMediator(window, window, owner, std::move(services)), m_mainForm(window)
{
    // Loading comes first because the menu is built from the history. Both run here and not in the
    // base constructor, where virtual calls would not yet reach this class's settings key and
    // folder check.
    LoadLastDirectories();
    SetDirectoriesList();
    // Connected before the first selection below, so that the window also hears of the initial
    // folder.
    connect(this, &DestinationDirectoryMediator::DestinationDirectoryChanged, &window, &MainForm::OnDestinationDirectoryChanged);
    connect(&window, &MainForm::JoinToggled, this, &DestinationDirectoryMediator::OnJoin);
    // With a history, an empty destination means "same as input" was in use; without one, the
    // default folder is selected.
    if (!GetDirectories().isEmpty())
        OnActionSelected(GetDestinationDirectory());
    else if (QAction* defaultAction = GetDefaultDestinationAction())
        OnActionSelected(GUI::ButtonWithMenu::EntryText(defaultAction));
    else
        OnActionSelected(GetDefaultDestinationPath());
}

// Saved here because the settings key is virtual: in the base destructor the call would no longer
// reach this class.
DestinationDirectoryMediator::~DestinationDirectoryMediator() { SaveLastDirectories(); }

bool DestinationDirectoryMediator::CreateDestinationDirectory(const QString& path) const
{
    if (m_sameAsInput)
        return true;
    return DirectoryMediator::CreateDestinationDirectory(path);
}

std::string DestinationDirectoryMediator::KeySettingsHistory() const { return Settings::targetHistory; }

std::string DestinationDirectoryMediator::KeySettingsHistoryLenght() const { return Settings::targetHistoryLength; }

bool DestinationDirectoryMediator::VerifyLoadedDirectory(const QString& path) const
{
    return QFileInfo::exists(path) || path.startsWith(GetDefaultDestinationPath(), Qt::CaseSensitive);
}

void DestinationDirectoryMediator::OnActionSelected(const QString& path)
{
    const QAction* sameAsInput = GetSameAsInputPathAction();
    const bool isSameAsInput = path.isEmpty() || (sameAsInput && path == GUI::ButtonWithMenu::EntryText(sameAsInput));
    // Remembered apart from m_sameAsInput, so that OnJoin can apply the same kind again under the
    // new mode.
    m_selection = isSameAsInput ? SameAsInputSelection : FolderSelection;
    SelectionPath(m_selection, path);
}

void DestinationDirectoryMediator::SelectionPath(int kind, const QString& path)
{
    // In join mode this is false whatever the kind, and the given path is stored as it is.
    m_sameAsInput = !m_join && kind == SameAsInputSelection;
    SetDestinationDirectoryInner(m_sameAsInput ? QString() : path);
    emit DestinationDirectoryChanged(GetDestinationDirectory(), m_sameAsInput);
}

void DestinationDirectoryMediator::OnComboBoxTextChanged(const QString& path)
{
    m_sameAsInput = false;
    SetDestinationDirectoryInner(path);
    emit DestinationDirectoryChanged(GetDestinationDirectory(), false);
}

void DestinationDirectoryMediator::OnJoin(bool isJoin)
{
    m_join = isJoin;
    SelectionPath(m_selection, GetDestinationDirectory());
    GUI::ButtonWithMenu* button = m_mainForm.GetDestinationButton();
    QAction* sameAsInput = GetSameAsInputPathAction();
    QAction* defaultAction = GetDefaultDestinationAction();
    if (!button || !sameAsInput)
        return;
    if (isJoin) {
        // setChecked does not emit triggered, so the selection is made by hand. It also turns
        // m_selection into FolderSelection, so the default folder stays selected when join mode
        // ends.
        if (sameAsInput->isChecked() && defaultAction) {
            sameAsInput->setChecked(false);
            defaultAction->setChecked(true);
            OnActionSelected(GUI::ButtonWithMenu::EntryText(defaultAction));
        }
        button->RemoveAction(sameAsInput);
    } else {
        button->InsertAction(defaultAction, sameAsInput);
    }
}

}  // namespace Tavrin
