// Test main for the window's hints and tutorials: the framework's application object with
// the product's customization and real settings stores in a private configuration folder,
// so what the hints remember is written and read back as in the program. The launch is
// counted once, as start-up does.
#include "App/Application.h"
#include "App/Customization/CustomizationManager.h"
#include "src/Applications/Ostrane/Application/InitializeSettingsManagers.h"
#include "src/Applications/Ostrane/Statistics/AppLaunchCounter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <glog/logging.h>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, home.filePath(QString::fromLatin1(variable)).toUtf8());
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    testing::InitGoogleTest(&argc, argv);
    google::InitGoogleLogging(argv[0]);
    Tavrin::App::Application app(argc, argv, nullptr);
    const auto customization =
        std::make_shared<Tavrin::App::CustomizationManager>(Tavrin::ioPath("TransvelorCustom.ini"));
    InitializeSettingsManagers(customization);
    app.SetCustomizationManager(customization);
    Tavrin::Converter::AppLaunchCounter::Initialize(Tavrin::App::Application::GetSettingsManager());
    return RUN_ALL_TESTS();
}
