#pragma once
// The user's choice of an output folder behind a button with a folder menu: the default
// folder, the recently used folders and, where the host allows it, "same as input".
// It checks a folder before anything is written there, and keeps the history in the
// settings as a property tree (oldest first, no duplicates, then the current folder).
// Subclasses choose the settings keys and what a selection means. GUI thread.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

class QAction;
class QWidget;

namespace Tavrin {

class IDesktopActions;
class IWidgetProvider;
namespace App {
class ICustomizationManager;
class ISettingsManager;
}  // namespace App

class DirectoryMediator : public QObject {
    Q_OBJECT
public:
    // What the mediator reaches outside its window; each empty field takes the program's own.
    struct Services {
        std::shared_ptr<App::ISettingsManager> settings;
        std::shared_ptr<App::ICustomizationManager> customization;
        std::shared_ptr<IDesktopActions> desktop;
        // The folder that Open shows while the outputs go beside their sources (there is
        // no output folder then); empty when there is nothing to show.
        std::function<QString()> sourceFolder;
    };

    // The parent widget parents the folder dialog. Both must outlive the mediator.
    DirectoryMediator(QWidget& parent, IWidgetProvider& provider, QObject* owner, Services services = {});

    QString GetDestinationDirectory() const;
    // The current folder becomes path; it joins the history, which is saved.
    void SetDestinationDirectoryInner(const QString& path);
    // As a choice of the folder in the menu: the entry is added when missing and checked,
    // then the selection runs as for a click on it.
    void SetDestinationDirectory(const QString& path);
    // Makes an entry's trigger select the entry's text.
    void ConnectAction(QAction* action);
    // Before a conversion starts: trims the history to its configured length and rebuilds
    // the menu, unless the outputs go beside their sources or the current folder lies
    // beside the default folder.
    virtual void SaveCurrentDestinationDirectory();

    // Checks the folder (empty: the current one) and creates it with its parents. On
    // failure the user is told why and false is returned.
    virtual bool CreateDestinationDirectory(const QString& path) const;
    virtual void SetDirectoriesList();
    virtual QAction* GetSameAsInputPathAction();
    virtual QAction* GetDefaultDestinationAction();
    virtual std::string KeySettingsHistory() const = 0;
    virtual std::string KeySettingsHistoryLenght() const = 0;
    // The product's library folder, with native separators.
    virtual QString GetDefaultDestinationPath() const;
    virtual void LoadLastDirectories();
    virtual void SaveLastDirectories();
    // Whether a folder read back from the settings is kept; the base keeps every one.
    virtual bool VerifyLoadedDirectory(const QString& path) const;

    static QString CannotOpenCaption();
    static QString SameAsInputText();

public slots:
    virtual void OnActionSelected(const QString& path);
    virtual void OnDestinationBrowseClicked();
    virtual void OnDestinationOpenClicked();
    void SetJoin(bool isJoin);

protected:
    IWidgetProvider& GetWidgetProvider() const { return m_widgetProvider; }
    const QStringList& GetDirectories() const { return m_directories; }
    bool IsJoin() const { return m_join; }
    std::shared_ptr<App::ISettingsManager> GetSettings() const;

private:
    bool Fail(const QString& message) const;

    IWidgetProvider& m_widgetProvider;
    QWidget& m_parentWidget;
    QString m_destinationDirectory;
    QStringList m_directories;
    bool m_join = false;
    QPointer<QAction> m_sameAsInputAction;
    QPointer<QAction> m_defaultAction;
    Services m_services;
};

}  // namespace Tavrin
