/*
 * Tests the local IPC channel end to end: calls are encoded, written to a real local socket, and
 * judged by the one-byte answer and by what reaches the recording doubles. The test thread blocks
 * while it waits for an answer, so handlers that need the GUI thread run later, when the test
 * processes events. That is why event processing, registration and calls come in a fixed order in
 * the tests. The controller and the raw socket path meet through one interaction id written to an
 * ini file. The last tests cover the lifetime of the controller and of the file storage held by
 * their factories.
 */
#include "App/Customization/CustomizationManager.h"
#include "App/IPC/IPCMessage.h"
#include "App/IPC/IPCPlatformProtocol.h"
#include "App/LookAndFeel/LookAndFeelManager.h"
#include "App/Settings/IniSettingsStore.h"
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

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <poll.h>

namespace Tavrin::Converter {
namespace {

// Stands in for the real presets controller: the override stores the tab instead of switching
// anything, so the null base arguments are not needed for it.
class RecordingPresets : public PresetsController {
public:
    explicit RecordingPresets(std::shared_ptr<App::ISettingsManager> settings) : PresetsController(nullptr, nullptr, settings) {}
    void SwitchPresetsTab(const std::string& tab) override
    {
        tabs.push_back(tab);
        // Compares the calling thread with the one that owns the application object. The flag is
        // overwritten on each call, so it speaks for the latest call alone.
        onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    std::vector<std::string> tabs;
    bool onGuiThread = false;
};

// Keeps one entry per delivery, so a delivery of no files (an empty inner vector) can be told from
// no delivery at all.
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

// Runs the event loop in turns of up to 20 ms until the condition holds or the time is up. It has
// to run on the GUI thread, because that is where queued calls are carried out.
template <class Pred>
bool WaitFor(Pred pred, int ms = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!pred() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so a condition met during the last turn still counts as success.
    return pred();
}

class IpcTest : public ::testing::Test {
protected:
    // Builds settings from a freshly written ini file. The id in it must stay the same as the one
    // given to SocketPath in Call, or client and controller use different sockets.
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
        // This socket is driven with blocking waits and no event loop, so the answer has to come
        // from another thread while the GUI thread stands still. Work queued for the GUI thread is
        // therefore still pending when Call returns.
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

    // Must stay above m_lookAndFeel, whose initializer already uses the path of this folder.
    Tavrin::Test::TempXdgHome m_home;
    std::shared_ptr<App::ILookAndFeelManager> m_lookAndFeel = std::make_shared<App::LookAndFeelManager>(
        ioPath::from(m_home.Path()), "ThemeName", std::list<std::string>{}, std::list<std::string>{});
};

TEST_F(IpcTest, SwitchPresetTabArrivesThroughTheSocketAndRunsOnTheGuiThread)
{
    auto controller = MakeController();
    ASSERT_NE(controller->GetProtocol(), nullptr);
    controller->StartCommunication();
    auto presets = std::make_shared<RecordingPresets>(std::make_shared<App::IniSettingsStore>(m_home.Path("settings.ini")));

    EXPECT_EQ(Call("OnSwitchPresetTab", {"VideoTab"}), 1);  // before a presets controller: true, nothing switched
    // Runs the queued "VideoTab" call while there is still no presets controller, so it is dropped
    // here. Without this turn it could reach the presets set on the next line and spoil the
    // expected list.
    QCoreApplication::processEvents();
    controller->SetPresetController(presets);
    EXPECT_EQ(Call("OnSwitchPresetTab", {"AudioTab"}), 1);
    // Two arguments are not a valid tab choice, yet the answer is still 1 and the presets receive
    // an empty tab name.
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
    // Five pieces split at semicolons: the existing file, a relative path, an empty piece, a
    // missing file and the home folder. Only the first and the last are expected to arrive, so a
    // folder passes the check as well as a file.
    const std::string joined = existing.toStdString() + ";relative.mp4;;" + m_home.Path("missing.mp4").toStdString() +
                               ";" + m_home.Path().toStdString();
    EXPECT_EQ(Call("OnAddFiles", {joined}), 1);
    // Lets the delivery reach the storage before there is an observer, so the storage has to keep
    // the files.
    QCoreApplication::processEvents();

    RecordingObserver first, second;
    storage.RegisterEventHandler(&first);
    // No events are processed since the registration, so the kept files are handed over inside
    // RegisterEventHandler itself.
    ASSERT_EQ(first.calls.size(), 1u);
    EXPECT_EQ(first.calls[0], (std::vector<ioPath>{ioPath::from(existing), ioPath::from(m_home.Path())}));

    storage.RegisterEventHandler(&second);
    EXPECT_EQ(Call("OnAddFiles", {existing.toStdString()}), 1);
    ASSERT_TRUE(WaitFor([&] { return second.calls.size() == 1; }));
    // The first observer going from 1 to 2 shows that the call seen by the second came from the
    // new message and was no replay of the kept files.
    EXPECT_EQ(first.calls.size(), 2u);
    EXPECT_TRUE(second.onGuiThread);
    // A call without arguments is still delivered, as an empty list.
    EXPECT_EQ(Call("OnAddFiles", {}), 1);
    ASSERT_TRUE(WaitFor([&] { return second.calls.size() == 2; }));
    EXPECT_TRUE(second.calls[1].empty());
}

// A process of another user that can reach the socket still gets no answer.
TEST_F(IpcTest, APeerOfAnotherUserIsRefused)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to act as a second user";
    auto controller = MakeController();
    controller->StartCommunication();
    const QString path = App::IPCPlatformProtocol::SocketPath("transvelor-test");
    // Open the way for the other user; only the credential check stands.
    for (const QString& p : {m_home.Path(), m_home.Path("run"), m_home.Path("run/transvelor")})
        QFile::setPermissions(p, QFile::permissions(p) | QFile::ExeOther | QFile::ExeGroup);
    // Read, write and execute for everyone; connecting to a Unix socket needs write permission on
    // it.
    QFile::setPermissions(path, QFile::Permissions(0x7777));

    const QByteArray message =
        App::IPCMessage::EncodeCall({IPCController::CURRENT_VERSION, "OnSwitchPresetTab", {"AudioTab"}});
    // Message and path are made ready before the fork, so the child has no memory to allocate.
    const QByteArray socketPath = QFile::encodeName(path);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The group is changed before the user, since a process that has given up root may no longer
    // change its group.
    if (child == 0) {
        // Only plain system calls in the child of a threaded process.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        // Where the machine keeps other users out of the path itself, nothing here can be tried.
        if (::access(socketPath.constData(), W_OK) != 0)
            ::_exit(5);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // At most 107 bytes are copied into the zeroed address, which leaves a terminating zero in
        // the 108-byte path field.
        std::memcpy(address.sun_path, socketPath.constData(), std::min<std::size_t>(socketPath.size(), 107));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
            ::_exit(4);
        if (::write(fd, message.constData(), static_cast<size_t>(message.size())) < 0) {
        }
        pollfd waiting{fd, POLLIN, 0};
        char answer = 0;
        // Poll also wakes when the other side hangs up. The read then returns 0 instead of 1, so a
        // closed connection counts as not answered.
        const bool answered = ::poll(&waiting, 1, 3000) > 0 && ::read(fd, &answer, 1) == 1;
        ::_exit(answered ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 5)
        GTEST_SKIP() << "another user cannot reach " << path.toStdString() << " on this machine";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: cannot switch user, 4: cannot connect, 1: answered";
    // The same message from the controller's own user still gets 1, so the refusal concerned the
    // peer and the server is still serving.
    EXPECT_EQ(Call("OnSwitchPresetTab", {"AudioTab"}), 1);
}

TEST_F(IpcTest, WithTheChannelSwitchedOffTheFactoryHoldsNoController)
{
    IPCFactory::Initialize(App::CreateApplicationRegistryProvider());
    IPCFactory::Instance()->CreateIPCController(Customization(false), m_lookAndFeel, nullptr);
    EXPECT_TRUE(IPCFactory::Instance()->GetIPCController().expired());
    IPCFactory::Instance()->CreateIPCController(Customization(true), m_lookAndFeel, nullptr);
    const auto held = IPCFactory::Instance()->GetIPCController().lock();
    ASSERT_NE(held, nullptr);
    // Creating again while a controller is held changes nothing: the same object is handed out.
    IPCFactory::Instance()->CreateIPCController(Customization(true), m_lookAndFeel, nullptr);
    EXPECT_EQ(IPCFactory::Instance()->GetIPCController().lock(), held);
    EXPECT_EQ(held->GetCurrentVersion(), UniqueIPC::ApiVersion(1, 0, 0, 0, ""));
    IPCFactory::Instance()->FreeIPCController();
    // The local pointer still keeps the object alive here, so expired() being true means the
    // factory no longer refers to it.
    EXPECT_TRUE(IPCFactory::Instance()->GetIPCController().expired());
}

TEST_F(IpcTest, WithoutLookAndFeelTheControllerHasNoChannel)
{
    IPCController controller(Customization(true), nullptr, nullptr, nullptr, App::CreateApplicationRegistryProvider());
    EXPECT_EQ(controller.GetProtocol(), nullptr);
    // Starting without a protocol must simply return.
    controller.StartCommunication();
}

// The factory is one object for the whole process and passes through three stages: a stub that is
// not available, the storage made by CreateFileStorage, and nothing after FreeFileStorage. The
// last stage is final, so a later test in the same process can't get a storage from it.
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
