/*
 * Holds the chosen output folder and the history of earlier ones, shows them in a button's menu
 * and keeps them in the settings. Choices from the menu or the browse dialog pass through the
 * virtual OnActionSelected and end in SetDestinationDirectoryInner, which stores, records and
 * saves the folder at once. Derived classes supply the settings keys and can change how a choice
 * is read, which loaded folders are kept and when a folder must be created. They also have to call
 * LoadLastDirectories before SetDirectoriesList, since the menu is built from the loaded history.
 */
#include "src/Applications/Ostrane/Mediators/DirectoryMediator.h"
#include "src/Applications/Ostrane/Mediators/FolderReveal.h"

#include "App/Application.h"
#include "App/Customization/ICustomizationManager.h"
#include "App/Settings/ISettingsManager.h"
#include "Core/DataInputString.h"
#include "Core/DataOutputString.h"
#include "Core/Property.h"
#include "Core/PropertySerializer.h"
#include "Gui/ButtonWithMenu.h"
#include "GuiUtil/Folders.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/Mediators/DesktopActions.h"
#include "src/Applications/Ostrane/Mediators/IWidgetProvider.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStandardPaths>

#include <glog/logging.h>

#include <exception>

namespace Tavrin {
namespace {

const char* const kContext = "DirectoryMediator";
const char* const kRootName = "lastDestinationDirectories";
// These two names are part of the saved history: LoadLastDirectories finds entries by them, so
// renaming one makes existing entries unreadable.
const char* const kPath = "path";
const char* const CURRENT_SELECTED_PATH = "currentSelectedPath";

QString Tr(const char* text) { return QCoreApplication::translate(kContext, text); }

QString EmptyPathMessage() { return Tr("Invalid destination path. The path can't be empty"); }
QString AccessMessage() { return Tr("Invalid destination path. Can't access the specified output folder"); }
QString CharactersMessage() { return Tr("Invalid destination path. The path can't contain the following characters: *?\"<>|"); }

// The path is normalised first, so "/media/.." counts as the root too.
bool IsRoot(const QString& path) { return QDir(QDir::cleanPath(QDir::fromNativeSeparators(path))).isRoot(); }

// A part that another file system would refuse; a leading drive part ("C:") is let through.
bool HasBadPart(const QString& path)
{
    // Matches a forbidden character anywhere in a part, or white space at its start or end. The
    // empty part before a leading separator matches nothing.
    static const QRegularExpression bad(QStringLiteral("[:*?\"<>|]|^\\s|\\s$"));
    for (const QString& part : path.split(QDir::separator(), Qt::KeepEmptyParts)) {
        if (!bad.match(part).hasMatch())
            continue;
        // Passes a part only if the path begins with it and it does not occur again. "C:" at the
        // start passes; in "/media/a:b" the path begins with the separator, so "a:b" is refused.
        const bool drive = path.startsWith(part) && path.indexOf(part, 1) < 0;
        if (!drive)
            return true;
    }
    return false;
}

}  // namespace

DirectoryMediator::DirectoryMediator(QWidget& parent, IWidgetProvider& provider, QObject* owner, Services services)
    : QObject(owner), m_widgetProvider(provider), m_parentWidget(parent), m_services(std::move(services))
{
    // Only the desktop service is filled in here. Settings and customization may stay null and are
    // looked up in the application at each use.
    if (!m_services.desktop)
        m_services.desktop = std::make_shared<DesktopActions>();
}

QString DirectoryMediator::CannotOpenCaption() { return Tr("Cannot open folder"); }

QString DirectoryMediator::SameAsInputText() { return Tr("The output folder is the same as input"); }

// Can still be null when the application has no manager, so callers check the result before using
// it.
std::shared_ptr<App::ISettingsManager> DirectoryMediator::GetSettings() const
{
    return m_services.settings ? m_services.settings : App::Application::GetSettingsManager();
}

QString DirectoryMediator::GetDestinationDirectory() const { return QDir::toNativeSeparators(m_destinationDirectory); }

void DirectoryMediator::SetDestinationDirectoryInner(const QString& path)
{
    m_destinationDirectory = QDir::toNativeSeparators(path);
    m_directories.append(m_destinationDirectory);
    // Keeps the first occurrence, so choosing A again in A, B leaves the order A, B and does not
    // move A to the end. An empty path is recorded as well, and SetDirectoriesList skips it.
    m_directories.removeDuplicates();
    SaveLastDirectories();
}

void DirectoryMediator::SetDestinationDirectory(const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    QString text = native;
    // A host without a folder button still gets the selection.
    if (GUI::ButtonWithMenu* button = m_widgetProvider.GetDestinationButton()) {
        QAction* action = button->FindAction(native);
        // A folder new to the menu gets an entry, so that there is something to check; a known one
        // is reused and not connected twice.
        if (!action) {
            action = button->AddAction(native);
            ConnectAction(action);
        }
        button->SetCheckedAction(native, true);
        text = GUI::ButtonWithMenu::EntryText(action);
    }
    // An override may read the entry's text as a special choice. The given path is stored
    // afterwards, so it is what remains as the destination.
    OnActionSelected(text);
    SetDestinationDirectoryInner(path);
}

void DirectoryMediator::ConnectAction(QAction* action)
{
    if (!action)
        return;
    // The text is read when the entry is triggered, not now. Having this object as context ends
    // the connection when the mediator is destroyed.
    connect(action, &QAction::triggered, this, [this, action] { OnActionSelected(GUI::ButtonWithMenu::EntryText(action)); });
}

void DirectoryMediator::SaveCurrentDestinationDirectory()
{
    const QString current = GetDestinationDirectory();
    if (current.isEmpty())
        return;
    const QString defaultFolder = GetDefaultDestinationPath();
    if (!defaultFolder.isEmpty() && QFileInfo(current).absolutePath() == QFileInfo(defaultFolder).absolutePath())
        return;
    const auto settings = GetSettings();
    const int length = settings ? settings->GetInt(KeySettingsHistoryLenght(), Settings::targetHistoryLengthDefault)
                                : Settings::targetHistoryLengthDefault;
    // Removes from the front, where the folders recorded first are: with 12 folders and a length
    // of 10, the first 2 go. A negative length means no limit.
    if (length >= 0 && m_directories.size() > length)
        m_directories.erase(m_directories.begin(), m_directories.begin() + (m_directories.size() - length));
    SaveLastDirectories();
    SetDirectoriesList();
}

// Gives false so that a check can show its message and fail in a single return statement.
bool DirectoryMediator::Fail(const QString& message) const
{
    m_widgetProvider.ShowErrorBox(CannotOpenCaption(), message);
    return false;
}

// An empty argument means the current destination. The checks on the text come before mkpath, so a
// refused path leaves no folders behind. mkpath also succeeds for a folder that already exists,
// hence the separate test that a file can be created in it.
bool DirectoryMediator::CreateDestinationDirectory(const QString& path) const
{
    const QString folder = path.isEmpty() ? GetDestinationDirectory() : path;
    if (folder.isEmpty())
        return Fail(EmptyPathMessage());
    if (QDir::isRelativePath(folder) || IsRoot(folder))
        return Fail(AccessMessage());
    if (HasBadPart(folder))
        return Fail(CharactersMessage());
    if (!QDir().mkpath(folder) || !Util::CanCreateFileIn(folder))
        return Fail(AccessMessage());
    return true;
}

void DirectoryMediator::SetDirectoriesList()
{
    GUI::ButtonWithMenu* button = m_widgetProvider.GetDestinationButton();
    if (!button)
        return;
    // Keeps the button from signalling while its menu is emptied and filled again.
    const QSignalBlocker blocker(button);
    button->Clear();
    const bool sameAsInputShown = !m_join;
    if (sameAsInputShown) {
        m_sameAsInputAction = button->AddAction(SameAsInputText());
        ConnectAction(m_sameAsInputAction);
    }
    const QString defaultText = GetDefaultDestinationPath();
    m_defaultAction = button->AddAction(defaultText);
    ConnectAction(m_defaultAction);
    button->SetDefaultAction(m_defaultAction);
    for (const QString& folder : m_directories) {
        // The default folder has its own entry above, and an empty path is the trace of a "same as
        // input" choice, so neither is listed again.
        if (folder.isEmpty() || folder == defaultText)
            continue;
        ConnectAction(button->AddAction(folder));
    }
    // An empty destination is read as "same as input" only if there is a history. With none, as on
    // a first start, the default folder is checked instead.
    if (sameAsInputShown && !m_directories.isEmpty() && m_destinationDirectory.isEmpty())
        m_sameAsInputAction->setChecked(true);
    else if (!m_destinationDirectory.isEmpty())
        button->SetCheckedAction(m_destinationDirectory, true);
    else
        m_defaultAction->setChecked(true);
}

QAction* DirectoryMediator::GetSameAsInputPathAction() { return m_sameAsInputAction; }

QAction* DirectoryMediator::GetDefaultDestinationAction() { return m_defaultAction; }

// The name is settled in layers: the built-in one, then application and organization name for
// store type 1, then the value in the settings, which wins over both. The earlier result serves as
// the fallback for the settings lookup.
QString DirectoryMediator::GetDefaultDestinationPath() const
{
    const auto customization = m_services.customization ? m_services.customization : App::Application::GetCustomizationManager();
    std::string name = Settings::tavrinLibraryDefault;
    if (customization && customization->GetStoreType() == 1)
        name = QCoreApplication::applicationName().toStdString() + " " + customization->GetOrganizationName();
    if (const auto settings = GetSettings())
        name = settings->GetString(Settings::tavrinLibrary, name);
    return Util::GetTavrinLibraryPath(QString::fromStdString(name));
}

void DirectoryMediator::LoadLastDirectories()
{
    m_directories.clear();
    const auto settings = GetSettings();
    const std::string text = settings ? settings->GetString(KeySettingsHistory(), std::string()) : std::string();
    if (text.empty())
        return;
    Core::Property tree;
    // A history that cannot be parsed is logged and treated as empty, so damaged settings do not
    // stop the mediator from being set up.
    try {
        Core::PropertySerializer::Deserialize(tree, Core::DataInputString::Create(text), true);
    } catch (const std::exception& e) {
        LOG(WARNING) << "The output-folder history " << KeySettingsHistory() << " cannot be read: " << e.what();
        return;
    }
    // An entry holds either a history folder or the current selection, and the history folder wins
    // if both are there. Entries of another shape or value type are skipped, and so are folders
    // the virtual check refuses, so a refused selection leaves the destination as it was.
    for (const Core::Property& entry : tree) {
        const Core::Property* path = entry.FindChild(kPath);
        const Core::Property* current = path ? nullptr : entry.FindChild(CURRENT_SELECTED_PATH);
        const Core::Property* value = path ? path : current;
        if (!value || value->GetValueType() != Core::Property::ValueType::String)
            continue;
        const QString folder = QString::fromStdString(value->GetString());
        if (!VerifyLoadedDirectory(folder))
            continue;
        if (path)
            m_directories.append(folder);
        else
            m_destinationDirectory = folder;
    }
}

// Writes the form LoadLastDirectories reads: one entry per history folder, then one for the
// current selection. Folders A and B with B selected give three entries. The selection is written
// even when empty.
void DirectoryMediator::SaveLastDirectories()
{
    const auto settings = GetSettings();
    if (!settings)
        return;
    Core::Property tree(kRootName, Core::Property::Type::Array);
    for (const QString& folder : m_directories) {
        Core::Property entry(std::string(), Core::Property::Type::Array);
        entry.AddChildT(kPath, folder.toStdString());
        tree.AddChild(std::move(entry));
    }
    Core::Property current(std::string(), Core::Property::Type::Array);
    current.AddChildT(CURRENT_SELECTED_PATH, m_destinationDirectory.toStdString());
    tree.AddChild(std::move(current));
    Core::DataOutputString out;
    Core::PropertySerializer::Serialize(tree, out, true);
    settings->SetString(KeySettingsHistory(), out.GetString());
}

// Accepts everything; a derived class overrides it to drop folders while the history is loaded.
bool DirectoryMediator::VerifyLoadedDirectory(const QString&) const { return true; }

void DirectoryMediator::OnActionSelected(const QString& path) { SetDestinationDirectoryInner(path); }

void DirectoryMediator::OnDestinationBrowseClicked()
{
    QString start = GetDestinationDirectory();
    if (start.isEmpty())
        start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder =
        QFileDialog::getExistingDirectory(&m_parentWidget, Tr("Choose Directory"), start, QFileDialog::ShowDirsOnly);
    // The dialog returns an empty string when cancelled, and the current folder then stays.
    if (!folder.isEmpty())
        SetDestinationDirectory(folder);
}

void DirectoryMediator::OnDestinationOpenClicked()
{
    // A failure has already been shown to the user by the check itself. An override can succeed
    // without a folder, which is why the path may still be empty below.
    if (!CreateDestinationDirectory(QString()))
        return;
    QString folder = GetDestinationDirectory();
    // Outputs beside their sources: show a source's folder, never an empty path.
    if (folder.isEmpty() && m_services.sourceFolder)
        folder = QDir::toNativeSeparators(m_services.sourceFolder());
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        LOG(INFO) << "No output folder to open";
        return;
    }
    // Fail is called for its message box alone; its result has no use here.
    if (!RevealFolder(*m_services.desktop, folder))
        Fail(NoFileManagerMessage({QDir::toNativeSeparators(folder)}));
}

// Only stores the mode; the menu follows at the next SetDirectoriesList, which leaves out "same as
// input" while it is set.
void DirectoryMediator::SetJoin(bool isJoin) { m_join = isJoin; }

}  // namespace Tavrin
