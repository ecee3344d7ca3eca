/*
 * Keeps a folder history for watch-folder output under its own settings keys, loading it on
 * construction, saving it on destruction and announcing each selected folder.
 */
#include "src/Applications/Ostrane/Mediators/WatchFolderDirectoryMediator.h"

#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"

namespace Tavrin {

WatchFolderDirectoryMediator::WatchFolderDirectoryMediator(QWidget& parent, IWidgetProvider& provider, QObject* owner,
                                                           Services services)
    : DirectoryMediator(parent, provider, owner, std::move(services))
{
    // Done here, not in the base constructor, where the key overrides below would not be reached
    // yet.
    LoadLastDirectories();
    SetDirectoriesList();
}

WatchFolderDirectoryMediator::~WatchFolderDirectoryMediator() { SaveLastDirectories(); }

std::string WatchFolderDirectoryMediator::KeySettingsHistory() const { return Settings::watchFolderTargetHistory; }

std::string WatchFolderDirectoryMediator::KeySettingsHistoryLenght() const
{
    return Settings::watchFolderTargetHistoryLength;
}

void WatchFolderDirectoryMediator::OnActionSelected(const QString& path)
{
    // The base handles the choice first, so the signal carries the folder in force afterwards.
    DirectoryMediator::OnActionSelected(path);
    emit DestinationDirectoryChanged(GetDestinationDirectory(), false);
}

}  // namespace Tavrin
