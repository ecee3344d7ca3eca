#include "App/Customization/CustomizationManager.h"
#include "App/IPC/IPCMessage.h"
#include "App/IPC/IPCPlatformProtocol.h"
#include "App/LookAndFeel/LookAndFeelManager.h"
#include "App/Registry/IApplicationRegistryProvider.h"
#include "src/Applications/Ostrane/FileStorage/FileStorageFactory.h"
#include "src/Applications/Ostrane/FileStorage/FileStorageProxy.h"
#include "src/Applications/Ostrane/IPC/IPCController.h"
#include "src/Applications/Ostrane/IPC/IPCFactory.h"
#include "src/Applications/Ostrane/Presets/PresetsController.h"
#include "App/TempXdgHome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace Tavrin::Converter {
namespace {

class RecordingPresets : public PresetsController {
public:
    void SwitchPresetsTab(const std::string& tab) override
    {
        tabs.push_back(tab);
        onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    std::vector<std::string> tabs;
    bool onGuiThread = false;
};

class RecordingObserver : public IFileStorageObserver {
public:
    void OnAddFiles(const std::vector<ioPath>& files) override
    {
        calls.push_back(files);
        onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    std::vector<std::vector<ioPath>> calls;
    bool onGuiThread = false;
};

template <class Pred>
bool WaitFor(Pred pred, int ms = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!pred() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return pred();
}

class IpcTest : public ::testing::Test {
protected:
    std::shared_ptr<App::ICustomizationManager> Customization(bool platformIpc)
    {
        const QString path = m_home.Path(platformIpc ? "on.ini" : "off.ini");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("[Product]\nApplicationInteractionId=transvelor-test\n[Features]\nPlatformIPC=") +
                (platformIpc ? "true\n" : "false\n"));
        f.close();
        return std::make_shared<App::CustomizationManager>(ioPath::from(path));
    }

    std::shared_ptr<IPCController> MakeController()
    {
        return std::make_shared<IPCController>(Customization(true), m_lookAndFeel, nullptr, nullptr,
                                               App::CreateApplicationRegistryProvider());
    }

    // Sends one call over a real connection and returns the answer byte (-1 without one).
    int Call(const std::string& name, const std::vector<std::string>& arguments,
             UniqueIPC::ApiVersion version = IPCController::CURRENT_VERSION)
    {
        QLocalSocket socket;
        socket.connectToServer(App::IPCPlatformProtocol::SocketPath("transvelor-test"));
        if (!socket.waitForConnected(2000))
            return -1;
        socket.write(App::IPCMessage::EncodeCall({version, name, arguments}));
        socket.waitForBytesWritten(2000);
        if (!socket.waitForReadyRead(3000))
            return -1;
        return socket.read(1).at(0);
    }

    Tavrin::Test::TempXdgHome m_home;
    std::shared_ptr<App::ILookAndFeelManager> m_lookAndFeel = std::make_shared<App::LookAndFeelManager>(
        ioPath::from(m_home.Path()), "ThemeName", std::list<std::string>{}, std::list<std::string>{});
};

TEST_F(IpcTest, SwitchPresetTabArrivesThroughTheSocketAndRunsOnTheGuiThread)
{
    auto controller = MakeController();
    ASSERT_NE(controller->GetProtocol(), nullptr);
    controller->StartCommunication();
    auto presets = std::make_shared<RecordingPresets>();

    EXPECT_EQ(Call("OnSwitchPresetTab", {"VideoTab"}), 1);  // before a presets controller: true, nothing switched
    QCoreApplication::processEvents();
    controller->SetPresetController(presets);
    EXPECT_EQ(Call("OnSwitchPresetTab", {"AudioTab"}), 1);
    EXPECT_EQ(Call("OnSwitchPresetTab", {"a", "b"}), 1);
    ASSERT_TRUE(WaitFor([&] { return presets->tabs.size() == 2; }));
    EXPECT_EQ(presets->tabs, (std::vector<std::string>{"AudioTab", ""}));
    EXPECT_TRUE(presets->onGuiThread);
    EXPECT_EQ(Call("OnSwitchPresetTab", {"AudioTab"}, UniqueIPC::ApiVersion(2, 0, 0, 0)), 2);
    EXPECT_EQ(Call("NoSuchCall", {}), 2);
}

TEST_F(IpcTest, HandedOverFilesAreCheckedAndDeliveredOnTheGuiThreadToTheFirstObserver)
{
    auto controller = MakeController();
    controller->StartCommunication();
    FileStorageProxy storage(controller, nullptr, nullptr, nullptr);
    EXPECT_FALSE(storage.IsAvailable());

    const QString existing = m_home.Path("movie.mp4");
    QFile(existing).open(QIODevice::WriteOnly);
    const std::string joined = existing.toStdString() + ";relative.mp4;;" + m_home.Path("missing.mp4").toStdString() +
                               ";" + m_home.Path().toStdString();
    EXPECT_EQ(Call("OnAddFiles", {joined}), 1);
    QCoreApplication::processEvents();

    RecordingObserver first, second;
    storage.RegisterEventHandler(&first);
    ASSERT_EQ(first.calls.size(), 1u);
    EXPECT_EQ(first.calls[0], (std::vector<ioPath>{ioPath::from(existing), ioPath::from(m_home.Path())}));

    storage.RegisterEventHandler(&second);
    EXPECT_EQ(Call("OnAddFiles", {existing.toStdString()}), 1);
    ASSERT_TRUE(WaitFor([&] { return second.calls.size() == 1; }));
    EXPECT_EQ(first.calls.size(), 2u);
    EXPECT_TRUE(second.onGuiThread);
    EXPECT_EQ(Call("OnAddFiles", {}), 1);
    ASSERT_TRUE(WaitFor([&] { return second.calls.size() == 2; }));
    EXPECT_TRUE(second.calls[1].empty());
}

TEST_F(IpcTest, WithTheChannelSwitchedOffTheFactoryHoldsNoController)
{
    IPCFactory::Initialize(App::CreateApplicationRegistryProvider());
    IPCFactory::Instance()->CreateIPCController(Customization(false), m_lookAndFeel, nullptr);
    EXPECT_TRUE(IPCFactory::Instance()->GetIPCController().expired());
    IPCFactory::Instance()->CreateIPCController(Customization(true), m_lookAndFeel, nullptr);
    const auto held = IPCFactory::Instance()->GetIPCController().lock();
    ASSERT_NE(held, nullptr);
    IPCFactory::Instance()->CreateIPCController(Customization(true), m_lookAndFeel, nullptr);
    EXPECT_EQ(IPCFactory::Instance()->GetIPCController().lock(), held);
    EXPECT_EQ(held->GetCurrentVersion(), UniqueIPC::ApiVersion(1, 0, 0, 0, ""));
    IPCFactory::Instance()->FreeIPCController();
    EXPECT_TRUE(IPCFactory::Instance()->GetIPCController().expired());
}

TEST_F(IpcTest, WithoutLookAndFeelTheControllerHasNoChannel)
{
    IPCController controller(Customization(true), nullptr, nullptr, nullptr, App::CreateApplicationRegistryProvider());
    EXPECT_EQ(controller.GetProtocol(), nullptr);
    controller.StartCommunication();
}

TEST(FileStorageFactoryTest, StubUntilTheProxyThenEmptyForGood)
{
    auto& factory = FileStorageFactory::GetInstance();
    ASSERT_NE(factory.GetFileStorageController(), nullptr);
    EXPECT_FALSE(factory.GetFileStorageController()->IsAvailable());
    factory.CreateFileStorage(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(factory.GetFileStorageController(), nullptr);
    factory.FreeFileStorage();
    EXPECT_EQ(factory.GetFileStorageController(), nullptr);
    factory.CreateFileStorage(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(factory.GetFileStorageController(), nullptr);
}

}  // namespace
}  // namespace Tavrin::Converter
