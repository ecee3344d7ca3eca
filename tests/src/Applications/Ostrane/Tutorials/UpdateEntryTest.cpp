// The settings menu offers "Check for Updates" only where the customization lets the build
// check for updates: without updates the entry would do nothing.
#include "App/Application.h"
#include "App/Customization/CustomizationManager.h"
#include "Transcoder/TranscoderModel.h"
#include "src/Applications/Ostrane/MainForm.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

// Checks one menu entry against one customization flag. Each row is written as an ini file, loaded
// into a customization manager and installed in the shared application object before the main
// window is built. The test then signals that the settings menu is about to show and looks for a
// visible update action. As the application object is shared by the process, the earlier manager
// is put back at the end.
struct UpdatesRow {
    const char* name;
    bool disabled;
};

class UpdateEntryTest : public testing::TestWithParam<UpdatesRow> {};

TEST_P(UpdateEntryTest, IsInTheSettingsMenuOnlyWhileUpdatesAreOn)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("Custom.ini");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QString("[Features]\nIsUpdatesDisabled=%1\n").arg(GetParam().disabled ? "true" : "false").toUtf8());
    file.close();
    auto* app = App::Application::Instance();
    ASSERT_TRUE(app);
    const auto previous = App::Application::GetCustomizationManager();
    app->SetCustomizationManager(std::make_shared<App::CustomizationManager>(ioPath::from(path)));

    TranscoderModel model;
    MainForm window(model, nullptr);
    auto* menu = window.findChild<QMenu*>("m_settingsMenu");
    ASSERT_TRUE(menu);
    // The signal stands in for the user opening the menu, so the menu need not appear on screen.
    emit menu->aboutToShow();
    bool offered = false;
    // An action that is in the menu but hidden counts as not offered, the same as a missing one.
    for (QAction* action : menu->actions())
        offered = offered || (action->objectName() == "actionCheckForUpdates" && action->isVisible());
    EXPECT_EQ(offered, !GetParam().disabled);
    app->SetCustomizationManager(previous);
}

INSTANTIATE_TEST_SUITE_P(Customizations, UpdateEntryTest,
                         testing::Values(UpdatesRow{"UpdatesOff", true}, UpdatesRow{"UpdatesOn", false}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace Tavrin::Test
