#pragma once
// What the add commands, drops and the command line hand over, turned into what the list
// adds: folders scanned for media, DVD structures recognised and reported as folders, the
// rest as files. Also the file-type filters of the open-file dialogs. GUI thread; scans let
// the event loop run between entries so a big folder never freezes the window.
#include "Core/ioPath.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace Tavrin {

// Appends "*.<ext> " for every extension of the format group.
void FormatExtensionList(const std::string& group, QString& out);

class MediaIntake {
public:
    using DvdFound = std::function<void(const QString& folder)>;

    // A given path that is there but is no file to convert, and why (for the user).
    struct Refused {
        QString path;
        QString why;
    };

    struct Collected {
        std::vector<ioPath> files;
        QString commonPath;  // the last folder argument, null when none was given
        QStringList missing; // arguments that name nothing on disk, in the given order
        std::vector<Refused> refused;  // a pipe, a device, a loop of links..., in the given order
    };

    // Collect one given path at a time (below).
    class Steps;

    explicit MediaIntake(DvdFound onDvd);

    // Files and folders in the given order; DVD folders are reported to the callback as they
    // are met (folders named VIDEO_TS during scans, then folders of .vob/.ifo files).
    Collected Collect(const QStringList& paths) const;
    // Media of the folder before those of its subfolders, each in natural name order
    // (clip_2 before clip_10); symbolic links are not followed.
    QStringList ParseDirectory(const QString& path) const;

    static QStringList GetGroupFilterAsList(const std::string& group);
    // "<name> (<hint>) (*.a *.b )", or "<name> (*.a *.b )" without a hint.
    static QString GetGroupExtFilter(const std::string& group);
    // All media of the groups, each group, then all files; ends with "(*.*)".
    static QString GetExtFilterForDialog(const std::vector<std::string>& groups);

private:
    QStringList Scan(const QString& path, bool letEventsRun) const;

    DvdFound m_onDvd;
};

// Collect one given path at a time, for an add spread over several turns of the event
// loop: Take() while !Done(), then Finish() gives what Collect would have.
class MediaIntake::Steps {
public:
    // letEventsRun: the event loop runs between the folders of a scan, as in Collect;
    // a caller that is itself a turn of the loop says false.
    Steps(MediaIntake intake, QStringList paths, bool letEventsRun);
    bool Done() const { return m_next >= m_paths.size(); }
    // The next given path; a folder with all it holds.
    void Take();
    // The DVD structures among the files, then the result. Once, after Done().
    Collected Finish();

private:
    MediaIntake m_intake;
    QStringList m_paths;
    int m_next = 0;
    bool m_letEventsRun;
    Collected m_out;
    QStringList m_candidates;  // .vob and .ifo files, grouped by folder at the end
};

}  // namespace Tavrin
