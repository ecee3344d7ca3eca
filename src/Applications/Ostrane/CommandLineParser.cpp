/*
 * Reads the application's options and separates the files to open from them, using Qt's
 * command-line parser in two independent ways. CommandLineParser parses once when constructed and
 * then answers from the stored result. The free functions work from the raw arguments on each
 * call, with the testing support's options registered as well where files are picked out, so they
 * need no CommandLineParser object.
 */
#include "src/Applications/Ostrane/CommandLineParser.h"

#include "QA/QASupport/QASupport.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"

#include <QCommandLineParser>

namespace Tavrin::Converter::Utils {

const QString AI_UPSCALING_CONFIGURATION = "videoupscaling";
const QString CommandLineParser::STATISTIC_DUMP_FILE_OPTION_NAME = "statistic-dump-file";
const QString CommandLineParser::LAUNCH_CONFIGURATION_OPTION_NAME = "launch-configuration";

namespace {
QList<QCommandLineOption> ApplicationOptions()
{
    // The third argument names the option's value, and giving it makes Qt take the following
    // argument as that value. "videoupscaling" is therefore a help label here, not a default.
    return {QCommandLineOption(CommandLineParser::STATISTIC_DUMP_FILE_OPTION_NAME, "Save statistic dump file", "path"),
            QCommandLineOption(CommandLineParser::LAUNCH_CONFIGURATION_OPTION_NAME, "Launch configuration option",
                               "videoupscaling")};
}
}  // namespace

struct CommandLineParser::Impl {
    QCommandLineParser parser;
};

CommandLineParser::CommandLineParser(const QStringList& arguments) : m_impl(MakePropagateConst<Impl>())
{
    m_impl->parser.addOptions(ApplicationOptions());
    // parse() records an error and returns, whereas process() would end the program on an unknown
    // option. The options have to be registered before this call.
    m_impl->parser.parse(arguments);
}

CommandLineParser::~CommandLineParser() = default;

ioPath CommandLineParser::GetStatisticDumpFileOption() const
{
    return ioPath::from(m_impl->parser.value(STATISTIC_DUMP_FILE_OPTION_NAME));
}

bool CommandLineParser::UseOnlyAIUpscaling() const
{
    // Just the given value is lowered, so the constant has to stay in lower case: "VideoUpscaling"
    // then matches.
    return m_impl->parser.value(LAUNCH_CONFIGURATION_OPTION_NAME).toLower() == AI_UPSCALING_CONFIGURATION;
}

}  // namespace Tavrin::Converter::Utils

namespace {
QStringList Arguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromUtf8(argv[i]);
    return arguments;
}
}  // namespace

QStringList GetAddFileListFromCommandLine(int argc, char** argv) { return FileArgumentsOf(Arguments(argc, argv)); }

QStringList FileArgumentsOf(const QStringList& all)
{
    using namespace Tavrin;
    if (all.size() <= 1)
        return {};
    QCommandLineParser parser;
    // Both options are declared with a value so that it is not taken for a file: {"app",
    // "--statistic-dump-file", "d.txt", "a.mkv"} gives {"a.mkv"}.
    parser.addOptions({QCommandLineOption(Converter::Utils::CommandLineParser::STATISTIC_DUMP_FILE_OPTION_NAME, "", "path"),
                       QCommandLineOption(Converter::Utils::CommandLineParser::LAUNCH_CONFIGURATION_OPTION_NAME, "",
                                          "value")});
    parser.addOptions(QA::QASupport().getCLO());
    const QString key = QString::fromStdString(Settings::WatchFolderCommandLineKey);
    QStringList arguments = all;
    // The watch-folder key looks like an option; take it out before parsing.
    arguments.removeAll(key);
    parser.parse(arguments);
    return parser.positionalArguments();
}

bool HasWatchFolderCommandLine(int argc, char** argv)
{
    const QString key = QString::fromStdString(Tavrin::Settings::WatchFolderCommandLineKey);
    for (int i = 1; i < argc; ++i) {
        if (QString::fromUtf8(argv[i]) == key)
            return true;
    }
    return false;
}
