#pragma once
// The hidden files a conversion writes before it renames them into place are recorded with
// the session tracker while they exist. A run that is killed leaves its records in the
// session file; the next run removes the files of the dead runs, never those of a run that
// still lives, and tells the user that the last session ended abnormally.
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace Tracking {
class IRunledger;
}

namespace Tavrin::Converter {

class LeftoverOutputs {
public:
    // The danger-area tag of a temporary output; its debug text is "<device>:<inode>:<owner>:<path>"
    // of the file as created, the path in full.
    static const char* const kTag;

    // From now on every temporary file of the engine is a danger area of the tracker while it
    // exists. The records hold the tracker until they end.
    static void StartRecording(const std::shared_ptr<::Tracking::IRunledger>& tracker);
    static void StopRecording();

    // Removes the recorded temporary files of the dead sessions the tracker found at its
    // start; returns the paths removed. Only hidden ".part" files are touched, and only while
    // the file at the name is the one recorded (device, inode and owner).
    static QStringList RemoveFromDeadSessions(const ::Tracking::IRunledger& tracker);

    // The note after an abnormal end of the last session: non-modal, owned by the parent.
    static void TellUser(QWidget* parent, std::size_t deadSessions, const QStringList& removed);
};

}  // namespace Tavrin::Converter
