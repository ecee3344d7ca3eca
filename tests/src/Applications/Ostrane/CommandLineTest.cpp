/*
 * Table-driven checks of how the program reads its command line, in two suites. The first hands a
 * QStringList to a CommandLineParser and reads back the upscaling mode and the statistic dump
 * path. The second builds a plain argc/argv pair and asks two free functions for the files and for
 * the watch folder key. In both, a program name goes in front, so a row's own arguments begin at
 * index 1. A new case needs only a new row in the right table.
 */
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/CommandLineParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tavrin::Converter::Utils::CommandLineParser;

struct ParserRow {
    // Becomes part of the test name through the lambda below the table, so it must be unique there
    // and made of letters and digits.
    const char* name;
    QStringList arguments;
    bool upscalingOnly;
    std::string dumpPath;
};

class CommandLineParserTest : public ::testing::TestWithParam<ParserRow> {};

TEST_P(CommandLineParserTest, ReadsModeAndDumpPath)
{
    const ParserRow& row = GetParam();
    CommandLineParser parser(QStringList{"Transvelor"} + row.arguments);
    // Both values are compared for each row, so a row about one option also shows that the other
    // keeps its default.
    EXPECT_EQ(parser.UseOnlyAIUpscaling(), row.upscalingOnly);
    EXPECT_EQ(parser.GetStatisticDumpFileOption().utf8string(), row.dumpPath);
}

// A value may follow its option as the next argument or after an equals sign. The mode is matched
// without regard to case but as a whole word: "VideoUpScaling" counts, "videoupscal" does not.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineParserTest,
    ::testing::Values(
        ParserRow{"Nothing", {}, false, ""},
        ParserRow{"ModeLowerCase", {"--launch-configuration", "videoupscaling"}, true, ""},
        ParserRow{"ModeMixedCaseWithEquals", {"--launch-configuration=VideoUpScaling"}, true, ""},
        ParserRow{"ModeShortened", {"--launch-configuration", "videoupscal"}, false, ""},
        ParserRow{"ModeWithoutValueIsIgnored", {"--launch-configuration"}, false, ""},
        ParserRow{"UnknownOptionChangesNothing", {"--no-such-option", "--launch-configuration", "videoupscaling"}, true, ""},
        ParserRow{"DumpPathKeepsItsCase", {"--statistic-dump-file", "/Tmp/Stats/Dump.TXT"}, false, "/Tmp/Stats/Dump.TXT"},
        ParserRow{"DumpPathIsUtf8", {"--statistic-dump-file=/tmp/Ünï.txt"}, false, "/tmp/Ünï.txt"}),
    [](const ::testing::TestParamInfo<ParserRow>& row) { return std::string(row.param.name); });

struct FilesRow {
    const char* name;
    std::vector<std::string> arguments;
    QStringList files;
    bool watchFolder;
};

class FileArgumentsTest : public ::testing::TestWithParam<FilesRow> {};

TEST_P(FileArgumentsTest, OnlyPositionalArgumentsAreFiles)
{
    std::vector<std::string> args{"Transvelor"};
    args.insert(args.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    // These pointers lead into the strings of args, so args must be complete before the loop;
    // adding to it later could move the strings and leave argv dangling.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    const int argc = static_cast<int>(argv.size());
    EXPECT_EQ(GetAddFileListFromCommandLine(argc, argv.data()), GetParam().files);
    EXPECT_EQ(HasWatchFolderCommandLine(argc, argv.data()), GetParam().watchFolder);
}

const std::string kKey = Tavrin::Settings::WatchFolderCommandLineKey;

// An option takes its value with it: "/tmp/dump" and "1" are not reported as files. After a bare
// "--" even an argument with leading dashes is a file.
INSTANTIATE_TEST_SUITE_P(
    Table, FileArgumentsTest,
    ::testing::Values(
        FilesRow{"NoArguments", {}, {}, false},
        FilesRow{"FilesInOrder", {"/m/a.mp4", "b c.mkv"}, {"/m/a.mp4", "b c.mkv"}, false},
        FilesRow{"OptionsAndValuesAreNotFiles",
                 {"--statistic-dump-file", "/tmp/dump", "/m/a.mp4", "--launch-configuration=videoupscaling"},
                 {"/m/a.mp4"},
                 false},
        FilesRow{"TestOptionsAreNotFiles",
                 {"--test-customization-config", "/t/c.ini", "--test-internet-disable", "1", "/m/a.mp4"},
                 {"/m/a.mp4"},
                 false},
        FilesRow{"WatchFolderKeyIsNoFile", {kKey, "/m/a.mp4"}, {"/m/a.mp4"}, true},
        FilesRow{"WatchFolderKeyInOtherCaseIsNotTheKey", {"--Watch-Folder"}, {}, false},
        FilesRow{"AfterDoubleDashEverythingIsAFile", {"--", "--odd-name.mp4"}, {"--odd-name.mp4"}, false}),
    [](const ::testing::TestParamInfo<FilesRow>& row) { return std::string(row.param.name); });

}  // namespace
