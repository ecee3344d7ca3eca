#pragma once
// An output-folder chooser that creates nothing and records what it is asked.
#include "src/Applications/Ostrane/Mediators/IDestinationDirectoryMediator.h"

#include <QStringList>

namespace Tavrin::Test {

class FakeDestinationDirectoryMediator : public IDestinationDirectoryMediator {
public:
    bool CreateDestinationDirectory(const QString& path) override
    {
        created << path;
        return path.isEmpty() ? canCreate : true;
    }
    void SaveCurrentDestinationDirectory() override { ++saved; }
    void OnDestinationBrowseClicked() override {}
    void OnDestinationOpenClicked() override {}
    void SetJoin(bool) override {}

    bool canCreate = true;
    QStringList created;
    int saved = 0;
};

}  // namespace Tavrin::Test
