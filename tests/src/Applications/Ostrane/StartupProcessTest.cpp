// Runs the real executable in a temporary home and checks its start-up and shutdown
// from the outside: exit codes, log milestones, stored settings, the single instance.
#include <QDataStream>
#include <QDir>
#include <QLocalSocket>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

class StartupProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        QDir(m_home.path()).mkpath("run");
        QFile::setPermissions(m_home.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QProcessEnvironment Environment(const QString& dataDir = TRANSVELOR_SOURCE_ROOT) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_home.path());
        env.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
        env.insert("XDG_STATE_HOME", m_home.filePath("state"));
        env.insert("XDG_DATA_HOME", m_home.filePath("data"));
        env.insert("XDG_RUNTIME_DIR", m_home.filePath("run"));
        env.insert("TRANSVELOR_DATA_DIR", dataDir);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("GLOG_logtostderr");
        env.remove("GLOG_alsologtostderr");
        env.remove("GLOG_minloglevel");
        return env;
    }

    std::unique_ptr<QProcess> Start(const QStringList& arguments = {}, const QProcessEnvironment* env = nullptr)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env ? *env : Environment());
        process->setWorkingDirectory(m_home.path());
        process->start(TRANSVELOR_EXE, arguments);
        EXPECT_TRUE(process->waitForStarted(30000));
        return process;
    }

    // Every log file of the program, joined in name order.
    QString Log() const
    {
        const QDir dir(m_home.filePath("state/Tavrin/Transvelor"));
        QString text;
        for (const QString& name : dir.entryList({"Transvelor*.log*"}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(f.readAll());
        }
        return text;
    }

    bool WaitForLog(const QString& text, int count = 1, int ms = 60000) const
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            if (Log().count(text) >= count)
                return true;
            QThread::msleep(25);
        }
        return false;
    }

    static int Stop(QProcess& process)
    {
        process.terminate();
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return process.exitCode();
    }

    QTemporaryDir m_home;
};

TEST_F(StartupProcessTest, RunsBetweenTheMilestonesAndEndsNormallyOnTermination)
{
    auto first = Start();
    ASSERT_TRUE(WaitForLog("Application started"));
    EXPECT_EQ(Stop(*first), 0);
    const QString log = Log();
    const int starting = log.indexOf("Starting up...");
    const int core = log.indexOf("Initializing the core...");
    const int terminating = log.indexOf("Terminating...");
    EXPECT_LT(starting, core);
    EXPECT_LT(core, terminating);
    EXPECT_EQ(log.count("Terminating..."), 1);
    EXPECT_GT(log.indexOf("The core is stopped"), terminating);
    // A quiet start: nothing logged before the file opened is lost or sent to stderr, and
    // the platform channel being off, as it is by default, is one line of information.
    const QString err = QString::fromUtf8(first->readAllStandardError());
    EXPECT_FALSE(err.contains("Logging before InitGoogleLogging")) << err.toStdString();
    // Once the log file is open, Qt's own messages and our errors go into it, not to the console.
    EXPECT_EQ(err.toStdString(), "");
    EXPECT_TRUE(log.contains("Initializing IPCFactory"));
    EXPECT_TRUE(log.contains("] The platform channel is switched off"));
    EXPECT_FALSE(log.contains("Error init IPC"));
    EXPECT_FALSE(log.contains("TagErrorCallStack"));
}

// The inference runtime is loaded with the first model, not at start: a started program that
// has run no model has not mapped it (its core initialisation has run by then).
TEST_F(StartupProcessTest, AStartedProgramHasNotLoadedTheInferenceRuntime)
{
    auto process = Start();
    ASSERT_TRUE(WaitForLog("Application started"));
    ASSERT_TRUE(WaitForLog("The core is initialized"));
    QFile maps(QStringLiteral("/proc/%1/maps").arg(process->processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QString mapped = QString::fromUtf8(maps.readAll());
    EXPECT_TRUE(mapped.contains("libavcodec")) << mapped.toStdString();
    EXPECT_FALSE(mapped.contains("libonnxruntime")) << mapped.toStdString();
    EXPECT_EQ(Stop(*process), 0);
}

// With verbose logs the run names each start-up step: the early ones on the standard error
// (logging is not set up yet), the rest in the log file.
TEST_F(StartupProcessTest, StartUpRunsItsStepsInOrder)
{
    QProcessEnvironment env = Environment();
    env.insert("GLOG_v", "1");
    auto process = Start({}, &env);
    ASSERT_TRUE(WaitForLog("Application started"));
    EXPECT_EQ(Stop(*process), 0);
    const QString text = QString::fromUtf8(process->readAllStandardError()) + Log();
    QStringList steps;
    const QString marker = "Start-up step: ";
    for (const QString& line : text.split('\n'))
        if (const int at = line.indexOf(marker); at >= 0)
            steps << line.mid(at + marker.size()).trimmed();
    const QStringList expected{"installer check", "crash handler", "SIGPIPE ignored", "stack-frame descriptor",
                               "high-DPI fix and desktop OpenGL", "model, external stimuli and application object",
                               "test harness", "external-stimulus gateway", "command line",
                               "inter-process and file-storage factories", "customization", "logging",
                               "settings managers", "dependency-injection container", "item layer given the model",
                               "launch-type processor", "survey holder", "customization installed", "splash",
                               "extended logs", "look and feel and links", "single-instance guard",
                               "OpenGL and core set-ups", "internet-connection checker",
                               "message-screen action strategy", "usage tracker", "inter-process controller",
                               "patents settings manager", "patent activator", "conversion core", "OpenGL",
                               "temporary files cleared", "message-screen manager", "test harness initialized",
                               "launch counted", "main window", "styled palette", "top-level mediator", "AI upscaling",
                               "command-line files and window", "event loop"};
    EXPECT_EQ(steps, expected) << steps.join(" | ").toStdString();
    // The patent activator exists before the core starts with it.
    EXPECT_LT(text.indexOf("Start-up step: patent activator"), text.indexOf("Initializing the core..."));
}

TEST_F(StartupProcessTest, StoredSettingsOutliveTheRun)
{
    for (int run = 1; run <= 2; ++run) {
        auto process = Start();
        ASSERT_TRUE(WaitForLog("Application started", run));
        EXPECT_EQ(Stop(*process), 0);
    }
    QSettings application(m_home.filePath("config/Tavrin/Transvelor/Application.ini"), QSettings::IniFormat);
    EXPECT_EQ(application.value("TotalProgramExecutionsCount").toLongLong(), 2);
    // Both runs wrote into the one log file, and their usage events into the one event file.
    EXPECT_EQ(QDir(m_home.filePath("state/Tavrin/Transvelor")).entryList(QDir::Files),
              (QStringList{"Transvelor.log", "usage-events.jsonl"}));
    EXPECT_EQ(Log().count("Starting up..."), 2);
    QSettings product(m_home.filePath("config/Tavrin/Transvelor/Product.ini"), QSettings::IniFormat);
    EXPECT_FALSE(product.value("locale").toString().isEmpty());
    EXPECT_NE(product.value("locale").toString(), "unknown");
    EXPECT_FALSE(application.value("appWindowGeometry").toByteArray().isEmpty());
}

TEST_F(StartupProcessTest, ACustomizationFoundNowhereEndsWithMinusOneBeforeStartingUp)
{
    QTemporaryDir emptyData;
    const QProcessEnvironment env = Environment(emptyData.path());
    auto process = Start({}, &env);
    ASSERT_TRUE(process->waitForFinished(60000));
    EXPECT_EQ(process->exitCode(), 255);
    const QString err = QString::fromUtf8(process->readAllStandardError());
    EXPECT_TRUE(err.contains("Initialization configs error, details: ")) << err.toStdString();
    EXPECT_FALSE(err.contains("Starting up..."));
    EXPECT_FALSE(Log().contains("Starting up..."));
}

TEST_F(StartupProcessTest, ASecondStartWaitsEndsWithOneAndBringsTheFirstForward)
{
    auto first = Start();
    ASSERT_TRUE(WaitForLog("Application started"));
    QFile movie(m_home.filePath("handed over.mp4"));
    ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
    movie.close();

    QElapsedTimer timer;
    timer.start();
    auto second = Start({"handed over.mp4", "--statistic-dump-file", "dump.txt"});
    ASSERT_TRUE(second->waitForFinished(60000));
    EXPECT_GE(timer.elapsed(), 2000);
    EXPECT_EQ(second->exitCode(), 1);

    ASSERT_TRUE(WaitForLog("Main window brought to front"));
    EXPECT_TRUE(Log().contains("Another instance asked to show the main window"));
    EXPECT_TRUE(WaitForLog("Adding 1 file(s)"));
    EXPECT_EQ(Log().count("Starting up..."), 1);
    EXPECT_EQ(Stop(*first), 0);
}

// A file handed over by a second start that is not there is told, as on a first start.
TEST_F(StartupProcessTest, AMissingFileHandedOverIsToldAsOnAFirstStart)
{
    auto first = Start();
    ASSERT_TRUE(WaitForLog("Application started"));
    auto second = Start({"no such clip.mp4"});
    ASSERT_TRUE(second->waitForFinished(60000));
    EXPECT_EQ(second->exitCode(), 1);
    EXPECT_TRUE(WaitForLog("1 file(s) to add were not found")) << "told by the first instance";
    EXPECT_EQ(Stop(*first), 0);
}

TEST_F(StartupProcessTest, AFirstInstanceThatGoesInTimeLetsTheSecondStart)
{
    auto first = Start();
    ASSERT_TRUE(WaitForLog("Application started"));
    auto second = Start();
    QThread::msleep(300);
    EXPECT_EQ(Stop(*first), 0);
    ASSERT_TRUE(WaitForLog("Application started", 2));
    EXPECT_EQ(Stop(*second), 0);
    // A file per running instance, not one per start: the second appends to the first's
    // file, or keeps one of its own when it opened its log while the first still ran.
    for (const QString& name : QDir(m_home.filePath("state/Tavrin/Transvelor")).entryList(QDir::Files))
        EXPECT_TRUE(name == "Transvelor.log" || name == "Transvelor-2.log" || name == "usage-events.jsonl")
            << name.toStdString();
}

TEST_F(StartupProcessTest, ACrashLeavesAReportWithTheLatestLogLines)
{
    auto process = Start();
    ASSERT_TRUE(WaitForLog("Application started"));
    ::kill(static_cast<pid_t>(process->processId()), SIGSEGV);
    ASSERT_TRUE(process->waitForFinished(60000));
    EXPECT_EQ(process->exitStatus(), QProcess::CrashExit);
    const QDir crashes(m_home.filePath("state/Tavrin/crashes"));
    const QStringList reports = crashes.entryList({"crash-*.txt"}, QDir::Files);
    ASSERT_EQ(reports.size(), 1);
    QFile report(crashes.filePath(reports.front()));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(report.readAll());
    EXPECT_TRUE(text.contains("INFO main.cpp"));
    EXPECT_TRUE(text.contains("Starting up..."));
    EXPECT_TRUE(text.contains("SIGSEGV"));
    EXPECT_TRUE(text.contains("In:\nmain (main.cpp)\n")) << text.toStdString();
}

// A display that goes away ends the program through exit() (Qt's X11 connection handler),
// past the orderly shutdown: it still ends without a crash or a crash report.
TEST_F(StartupProcessTest, LosingTheDisplayEndsWithoutACrash)
{
    QProcess server;
    server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    if (!server.waitForStarted(10000))
        GTEST_SKIP() << "no Xvfb";
    ASSERT_TRUE(server.waitForReadyRead(30000));
    const QString display = ":" + QString::fromUtf8(server.readAllStandardOutput()).trimmed();
    QProcessEnvironment env = Environment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", display);
    auto process = Start({}, &env);
    ASSERT_TRUE(WaitForLog("Application started"));
    server.kill();
    server.waitForFinished(10000);
    ASSERT_TRUE(process->waitForFinished(60000));
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit) << process->readAllStandardError().toStdString();
    EXPECT_TRUE(QDir(m_home.filePath("state/Tavrin/crashes")).entryList({"crash-*.txt"}, QDir::Files).isEmpty());
}

TEST_F(StartupProcessTest, InUpscalingOnlyModeNoMainWindowIsMade)
{
    auto process = Start({"--launch-configuration", "VideoUpscaling", "ignored.mp4"});
    ASSERT_TRUE(WaitForLog("AI upscaling set up as the only mode"));
    EXPECT_EQ(Stop(*process), 0);
    EXPECT_FALSE(Log().contains("Application started"));
    EXPECT_FALSE(Log().contains("Adding"));
}

// The whole platform road: a customization that switches the channel on, a peer of our own
// user on the private socket, a handed-over file in the window.
TEST_F(StartupProcessTest, FilesHandedOverOnThePlatformChannelReachTheWindow)
{
    QTemporaryDir data;
    QDir(data.path()).mkpath("resources/presets");
    // The program does not start without its preset catalogue.
    for (const char* file : {"Presets.json", "PresetsOrder.json"})
        QFile::copy(QString(TRANSVELOR_SOURCE_ROOT) + "/resources/presets/" + file, data.filePath(QString("resources/presets/") + file));
    QFile::copy(QString(TRANSVELOR_SOURCE_ROOT) + "/resources/TransvelorCustom.ini", data.filePath("resources/c.ini"));
    QFile in(data.filePath("resources/c.ini"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray ini = in.readAll().replace("PlatformIPC=false", "PlatformIPC=true");
    QFile out(data.filePath("resources/TransvelorCustom.ini"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(ini);
    out.close();
    const QProcessEnvironment env = Environment(data.path());
    auto process = Start({}, &env);
    ASSERT_TRUE(WaitForLog("Platform channel listening"));
    ASSERT_TRUE(WaitForLog("Application started"));

    QFile movie(m_home.filePath("platform.mp4"));
    ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
    movie.close();
    QLocalSocket socket;
    socket.connectToServer(m_home.filePath("run/transvelor/transvelor.ipc"));
    ASSERT_TRUE(socket.waitForConnected(30000));
    QByteArray body;
    {
        QDataStream s(&body, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_5_15);
        s << QString("OnAddFiles") << qint32(1) << qint32(0) << qint32(0) << qint32(0) << QString()
          << QStringList{movie.fileName() + ";relative.mp4"};
    }
    QByteArray message;
    QDataStream(&message, QIODevice::WriteOnly) << quint32(body.size());
    socket.write(message + body);
    ASSERT_TRUE(socket.waitForReadyRead(30000));
    EXPECT_EQ(socket.read(1), QByteArray(1, 1));
    EXPECT_TRUE(WaitForLog("Adding 1 file(s)"));
    EXPECT_EQ(Stop(*process), 0);
}

}  // namespace
