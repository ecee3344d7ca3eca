#pragma once
// The folder the watch folder watches, with its own history in the settings. Its window has
// no folder menu but a combo box, which follows DestinationDirectoryChanged and History.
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
    // The remembered folders, oldest first.
    QStringList History() const { return GetDirectories(); }

public slots:
    void OnActionSelected(const QString& path) override;

signals:
    void DestinationDirectoryChanged(const QString& path, bool destinationTheSameAsInput);
};

}  // namespace Tavrin
