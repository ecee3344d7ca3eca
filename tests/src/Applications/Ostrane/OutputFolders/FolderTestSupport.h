#pragma once
// A window with a folder button that records the failures it is asked to show, a mediator
// of the base with keys of its own, and the reading of a history back from the settings.
#include "App/Settings/IniSettingsStore.h"
#include "Core/Property.h"
#include "Core/PropertySerializer.h"
#include "Gui/ButtonWithMenu.h"
#include "mocks/FakeDesktopActions.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/Mediators/DirectoryMediator.h"
#include "src/Applications/Ostrane/Mediators/IWidgetProvider.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <utility>
#include <vector>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace Tavrin::Test {

class FolderWindow : public QWidget, public IWidgetProvider {
public:
    GUI::ButtonWithMenu* GetDestinationButton() const override { return hasButton ? button : nullptr; }
    void ShowErrorBox(const QString& caption, const QString& message) const override { errors.emplace_back(caption, message); }

    bool hasButton = true;
    GUI::ButtonWithMenu* button = new GUI::ButtonWithMenu(this);
    mutable std::vector<std::pair<QString, QString>> errors;
};

class PlainFolderMediator : public DirectoryMediator {
public:
    using DirectoryMediator::DirectoryMediator;
    std::string KeySettingsHistory() const override { return "testHistory"; }
    std::string KeySettingsHistoryLenght() const override { return "testHistoryLength"; }
};

// The texts of the menu's entries, in order.
inline QStringList MenuTexts(const GUI::ButtonWithMenu& button)
{
    QStringList texts;
    for (QAction* action : button.GetActions())
        texts << GUI::ButtonWithMenu::EntryText(action);
    return texts;
}

inline QString CheckedText(const GUI::ButtonWithMenu& button)
{
    return GUI::ButtonWithMenu::EntryText(button.GetCheckedAction());
}

// The folders of a stored history and its current folder, as the settings hold them.
struct StoredHistory {
    QStringList folders;
    QString current;
    bool hasCurrent = false;
};

inline StoredHistory ReadHistory(const App::ISettingsManager& settings, const std::string& key)
{
    StoredHistory history;
    const Core::Property tree = Core::PropertySerializer::FromString(settings.GetString(key, std::string()), true);
    EXPECT_EQ(tree.GetName(), "lastDestinationDirectories");
    EXPECT_TRUE(tree.IsArray());
    for (const Core::Property& entry : tree) {
        EXPECT_TRUE(entry.GetName().empty());
        if (entry.ChildExists("path"))
            history.folders << QString::fromStdString(entry.GetChildT<std::string>("path"));
        if (entry.ChildExists("currentSelectedPath")) {
            EXPECT_EQ(&entry, &tree.GetChildren().back()) << "the current folder comes last";
            history.current = QString::fromStdString(entry.GetChildT<std::string>("currentSelectedPath"));
            history.hasCurrent = true;
        }
    }
    return history;
}

// Settings in a folder of the test's own, with the library folder (the default output
// folder) inside it.
class FolderSettingsFixture {
public:
    FolderSettingsFixture()
    {
        settings->SetString(Settings::tavrinLibrary, Library().toStdString());
    }

    QString Library() const { return QDir::toNativeSeparators(m_temp.filePath("Videos/Transvelor")); }
    // A folder outside the library's parent folder; made when make is true.
    QString Folder(const QString& name, bool make = true) const
    {
        const QString path = QDir::toNativeSeparators(m_temp.filePath("Elsewhere/" + name));
        if (make)
            QDir().mkpath(path);
        return path;
    }
    DirectoryMediator::Services Services() const { return {settings, nullptr, desktop, sourceFolder}; }

    QTemporaryDir m_temp;
    std::shared_ptr<App::IniSettingsStore> settings = std::make_shared<App::IniSettingsStore>(m_temp.filePath("settings.ini"));
    std::shared_ptr<FakeDesktopActions> desktop = std::make_shared<FakeDesktopActions>();
    std::function<QString()> sourceFolder;
};

}  // namespace Tavrin::Test
