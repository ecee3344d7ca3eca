#pragma once
// The main window's output-folder mediator with outputs beside their sources, that
// creates nothing and records what it is asked.
#include "src/Applications/Ostrane/Mediators/DestinationDirectoryMediator.h"

#include <QStringList>

namespace Tavrin::Test {

class FakeDestinationDirectoryMediator : public DestinationDirectoryMediator {
public:
    // The settings should name a library folder of the test's own (Settings::tavrinLibrary),
    // where a default selection points.
    FakeDestinationDirectoryMediator(MainForm& window, std::shared_ptr<App::ISettingsManager> settings)
        : DestinationDirectoryMediator(window, nullptr, Services{std::move(settings), nullptr, nullptr, nullptr})
    {
        OnActionSelected(QString());
    }

    bool CreateDestinationDirectory(const QString& path) const override
    {
        created << path;
        return path.isEmpty() ? canCreate : true;
    }
    void SaveCurrentDestinationDirectory() override { ++saved; }

    bool canCreate = true;
    mutable QStringList created;
    int saved = 0;
};

}  // namespace Tavrin::Test
