/*
 * Logs sounds, file reveals and power requests as text lines in one shared list, so their relative
 * order can be checked, and answers from flags the test sets beforehand.
 */
#pragma once
// Desktop actions that only record what the program asked for.
#include "src/Applications/Ostrane/Mediators/IDesktopActions.h"

#include <utility>
#include <vector>

namespace Tavrin::Test {

class FakeDesktopActions : public IDesktopActions {
public:
    void PlaySound(const QString& resource) override { calls.push_back("sound " + resource); }
    bool ExploreFile(const QString& folder, const QStringList& files) override
    {
        calls.push_back("reveal " + folder);
        // The log line holds just the folder; the file names are kept here.
        revealed.emplace_back(folder, files);
        return fileManagerPresent;
    }
    bool TurnOffSystem() override
    {
        calls.push_back("shut down");
        return powerAllowed;
    }
    bool HibernateSystem() override
    {
        calls.push_back("hibernate");
        return powerAllowed;
    }

    // One answer serves both shutting down and hibernating; false plays a system that refuses.
    bool powerAllowed = true;
    bool fileManagerPresent = true;
    QStringList calls;  // in order
    std::vector<std::pair<QString, QStringList>> revealed;
};

}  // namespace Tavrin::Test
