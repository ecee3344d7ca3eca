#pragma once
// The application's own options: "statistic-dump-file <path>" and
// "launch-configuration <value>" ("videoupscaling", any letter case, starts the
// AI-upscaling-only mode). Parse errors are ignored.
#include "Core/PropagateConstPtr.h"
#include "Core/ioPath.h"

#include <QString>
#include <QStringList>

namespace Tavrin::Converter::Utils {

extern const QString AI_UPSCALING_CONFIGURATION;

class CommandLineParser {
public:
    static const QString STATISTIC_DUMP_FILE_OPTION_NAME;
    static const QString LAUNCH_CONFIGURATION_OPTION_NAME;

    explicit CommandLineParser(const QStringList& arguments);
    ~CommandLineParser();
    CommandLineParser(const CommandLineParser&) = delete;
    CommandLineParser& operator=(const CommandLineParser&) = delete;

    // The dump path as given (paths are case-sensitive here); empty without the option.
    ioPath GetStatisticDumpFileOption() const;
    bool UseOnlyAIUpscaling() const;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::Utils

// The files to add: the positional arguments, less the watch-folder key. Options of the
// application and of the testing support, and their values, are not files.
QStringList GetAddFileListFromCommandLine(int argc, char** argv);
// The same rule over an argument list whose first entry is the program.
QStringList FileArgumentsOf(const QStringList& arguments);
// True when an argument after the program equals the watch-folder key exactly.
bool HasWatchFolderCommandLine(int argc, char** argv);
