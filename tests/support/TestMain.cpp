// Test main: one Qt application object for the whole test program, so tests can
// use event loops, queued calls and (for GUI tests) widgets on the offscreen platform.
#include <gtest/gtest.h>
#include <glog/logging.h>

#ifdef TRANSVELOR_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    testing::InitGoogleTest(&argc, argv);
    google::InitGoogleLogging(argv[0]);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
