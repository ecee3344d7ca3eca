#pragma once
// The output folder of the watch folder, with its own history in the settings. Its window
// has no folder menu: the folder is read back with GetDestinationDirectory.
#include "src/Applications/Ostrane/Mediators/DirectoryMediator.h"

namespace Tavrin {

class WatchFolderDirectoryMediator : public DirectoryMediator {
    Q_OBJECT
public:
    // Loads the history.
    WatchFolderDirectoryMediator(QWidget& parent, IWidgetProvider& provider, QObject* owner, Services services = {});
    ~WatchFolderDirectoryMediator() override;

    void SetDirectoriesList() override {}
    std::string KeySettingsHistory() const override;
    std::string KeySettingsHistoryLenght() const override;
    // None: the watch folder has no default output folder.
    QString GetDefaultDestinationPath() const override { return QString(); }

signals:
    void DestinationDirectoryChanged(const QString& path, bool destinationTheSameAsInput);
};

}  // namespace Tavrin
