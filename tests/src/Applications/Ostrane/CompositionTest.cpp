/*
 * Checks pieces the program puts together at start-up: the object container, the core's module
 * options with the string splitting, some fixed texts, the extended log switch and the log folder.
 * The tests don't depend on each other's data, but several change state that belongs to the whole
 * process, such as the container, the glog flags and environment variables. The container test
 * therefore ends by destroying the container, and the log switch test by clearing its variables
 * and resetting the flags.
 */
#include "App/Hypodermic/Container.h"
#include "App/TempXdgHome.h"
#include "src/Applications/Ostrane/Application/CoreSetup.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/ExtendedLogging.h"
#include "src/Applications/Ostrane/IoCContainers/Interfaces.h"
#include "src/Applications/Ostrane/IoCContainers/IoCContainer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <glog/logging.h>
#include <gtest/gtest.h>

namespace Tavrin::Converter {
namespace {

TEST(CompositionRootTest, OneContainerPerProcessUntilDestroyed)
{
    // The first call already yields a container and later calls return the same one. Once it is
    // destroyed, the same call gives null instead of building another.
    const auto container = GetIoCContainer(nullptr);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(GetIoCContainer(nullptr), container);

    const auto interactor = container->resolve<Entities::IApplicationInteractor>();
    ASSERT_NE(interactor, nullptr);
    // Within one container the interactor is a single instance.
    EXPECT_EQ(container->resolve<Entities::IApplicationInteractor>(), interactor);
    EXPECT_NE(container->resolve<UseCases::IApplicationPresenter>(), nullptr);

    const auto factory = container->resolve<UseCases::IUseCasesFactory>();
    // A second container shares the use case factory with the first but gets an interactor of its
    // own.
    const auto other = InitIoCContainer(nullptr);
    EXPECT_EQ(other->resolve<UseCases::IUseCasesFactory>(), factory);
    EXPECT_NE(other->resolve<Entities::IApplicationInteractor>(), interactor);

    DestroyIoCContainer(nullptr);
    EXPECT_EQ(GetIoCContainer(nullptr), nullptr);
}

struct SplitRow {
    const char* name;
    std::string text;
    std::vector<std::string> pieces;
};

class SplitStringTest : public ::testing::TestWithParam<SplitRow> {};

TEST_P(SplitStringTest, PiecesBetweenDelimiters)
{
    // The vector starts with an entry so that the comparison shows pieces being appended, with the
    // existing content left alone.
    std::vector<std::string> out{"kept"};
    Utils::SplitString(out, GetParam().text, ',');
    std::vector<std::string> expected{"kept"};
    expected.insert(expected.end(), GetParam().pieces.begin(), GetParam().pieces.end());
    EXPECT_EQ(out, expected);
}

// An empty piece between two delimiters is kept, but a delimiter at the end adds none: "a,,b,"
// gives "a", "" and "b", three pieces and not four.
INSTANTIATE_TEST_SUITE_P(Table, SplitStringTest,
                         ::testing::Values(SplitRow{"Empty", "", {}}, SplitRow{"One", "a", {"a"}},
                                           SplitRow{"TwoInARowAndTrailing", "a,,b,", {"a", "", "b"}},
                                           SplitRow{"NotTrimmed", " a , b", {" a ", " b"}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(CoreSetupTest, TheNeuralPluginsAreAlwaysOffAndNoCodecOptionWithoutBrokenCodecs)
{
    using namespace Core::CoreManagerOptions;
    const std::string kNeuralEffectsPlugin = NEURAL_EFFECTS_PLUGIN, kNeuralFiltersPlugin = NEURAL_FILTERS_PLUGIN;
    auto none = CoreModuleOptions("", "");
    // Checked before the subscripts below, because operator[] on a standard map inserts a missing
    // key and would change the size.
    EXPECT_EQ(none.size(), 1u);
    EXPECT_EQ(none[MODULE_PLUGIN_LOADER][OPT_DISABLED_PLUGINS],
              (std::vector<std::string>{kNeuralEffectsPlugin, kNeuralFiltersPlugin}));
    // The list is split by the same rules as above, so "x,,y," keeps its empty middle entry, and
    // the two neural plugins come after the caller's entries.
    auto some = CoreModuleOptions("x,,y,", "h264_vaapi");
    EXPECT_EQ(some[MODULE_PLUGIN_LOADER][OPT_DISABLED_PLUGINS],
              (std::vector<std::string>{"x", "", "y", kNeuralEffectsPlugin, kNeuralFiltersPlugin}));
    EXPECT_EQ(some[MODULE_CODEC_FACTORY][OPT_BLACKLISTED_CODECS], std::vector<std::string>{"h264_vaapi"});
}

TEST(ConstantsTest, IdentifiersAreTheirTexts)
{
    // The markers are not uniform: the trim text ends in "$$", the next two only begin with it.
    EXPECT_EQ(GUI_EFFECT_TRIM, "$$FILTER_CUT_CONTROLLER$$");
    EXPECT_EQ(GUI_EFFECT_SUBTITLES, "$$GUI_EFFECT_SUBTITLES");
    EXPECT_EQ(GUI_EFFECT_NONE, "$$GUI_EFFECT_NONE");
    EXPECT_EQ(App::NagScreen::AskForReview, "ask_for_review");
    EXPECT_EQ(App::Settings::KEY_BROKEN_CODECS, "BrokenCodecs");
}

TEST(ExtendedLogsTest, OffFallsBackToTheEnvironmentOrZero)
{
    // Cleared first, so that values inherited from the shell can't replace the zeros expected
    // below.
    qunsetenv("GLOG_v");
    qunsetenv("GLOG_logbuflevel");
    SetExtendedLogsEnabled(true);
    EXPECT_EQ(FLAGS_v, 4000);
    EXPECT_EQ(FLAGS_logbuflevel, -1);
    SetExtendedLogsEnabled(false);
    EXPECT_EQ(FLAGS_v, 0);
    EXPECT_EQ(FLAGS_logbuflevel, 0);
    qputenv("GLOG_v", "2");
    qputenv("GLOG_logbuflevel", "1");
    // The variables were set after the previous call, so this shows that they are read anew
    // whenever the logs are switched off.
    SetExtendedLogsEnabled(false);
    EXPECT_EQ(FLAGS_v, 2);
    EXPECT_EQ(FLAGS_logbuflevel, 1);
    qunsetenv("GLOG_v");
    qunsetenv("GLOG_logbuflevel");
    // With the variables gone, this puts both flags back to zero for the tests that follow.
    SetExtendedLogsEnabled(false);
}

TEST(TavrinLoggingTest, StaysInItsFolderAndRemovesOnlyOldRegularFilesOfTheExecutable)
{
    Tavrin::Test::TempXdgHome home;
    const QString folder = home.Path("home/.local/state/Tavrin/UnknownProduct");
    QDir().mkpath(folder);
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    // The file and the link below both start with the executable's base name, so the name alone
    // doesn't spare the link.
    QFile old(folder + "/" + exe + ".old.log");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    const QString outside = home.Path("keep.txt");
    QFile keep(outside);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    ASSERT_TRUE(QFile::link(outside, folder + "/" + exe + ".link"));
    // Gives the old file an age of at least a second before the clean-up looks at it.
    QThread::sleep(1);

    // The ".." must not lead out of the log folder: the path published in ENV_LOG_PATH is still
    // the one under UnknownProduct.
    ASSERT_TRUE(google::InitTavrinLogging("..", 4, 0));
    EXPECT_FALSE(QFile::exists(old.fileName()));
    // The link has to survive as a link and its target has to stay, since only regular files are
    // removed.
    EXPECT_TRUE(QFileInfo(folder + "/" + exe + ".link").isSymLink());
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_EQ(qgetenv("ENV_LOG_PATH"), QFile::encodeName(folder));
}

}  // namespace
}  // namespace Tavrin::Converter
