/*
 * Keeps track of unfinished output files so that a later run can delete those of a run that died.
 * While recording is on, each temporary file the engine reports opens a danger area in the session
 * tracker, and the function handed back to the engine closes it. An area still open when a session
 * dies is later read as failed; its text is parsed, checked against the file on disk, and the file
 * is removed only if it is the same one. TellUser then reports the result.
 */
#include "src/Applications/Ostrane/Application/LeftoverOutputs.h"

#include "Core/ScopedFunctionCall.h"
#include "Engine/TemporaryFiles.h"
#include "Tracking/Runledger/IRunledger.h"
#include "Util/Widgets/AlertBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <glog/logging.h>

#include <mutex>
#include <optional>

#include <sys/stat.h>

namespace Tavrin::Converter {
namespace {

// One open record: the tracker's guard and the tracker it refers to, ended once.
struct OpenTemporaryRecord {
    // Makes End safe to call from several threads or more than once: a second call finds both
    // pointers empty. Without End, members are destroyed in reverse order, so the guard still goes
    // before the tracker.
    std::mutex mutex;
    std::shared_ptr<::Tracking::IRunledger> tracker;
    std::unique_ptr<Core::ScopedFunctionCall> guard;

    void End()
    {
        std::lock_guard<std::mutex> lock(mutex);
        guard.reset();  // before the tracker it refers to
        tracker.reset();
    }
};

bool LooksLikeTemporaryOutput(const QFileInfo& file)
{
    // ".clip.mp4.part" passes, "clip.mp4.part" does not. isFile() follows links, hence the
    // separate test for a symbolic link.
    return file.fileName().startsWith('.') && file.fileName().endsWith(QLatin1String(".part")) && file.isFile()
        && !file.isSymLink();
}

// "<device>:<inode>:<owner>:<path>": the path last, as it may hold any character.
std::string RecordText(const Engine::TemporaryFile& file)
{
    return std::to_string(file.device) + ":" + std::to_string(file.inode) + ":" + std::to_string(file.owner) + ":" + file.path;
}

// The record's file, or nothing for a record that names no file with its identity.
std::optional<Engine::TemporaryFile> ParseRecord(const std::string& text)
{
    Engine::TemporaryFile file;
    // For "2049:131:1000:/tmp/.a:b.part" the loop reads device 2049 and inode 131, then the owner
    // 1000 is read, and the rest is the path. Only the first three colons separate fields, so the
    // one in the file name survives.
    std::size_t at = 0;
    for (std::uint64_t* field : {&file.device, &file.inode}) {
        const std::size_t end = text.find(':', at);
        // Refuses a missing colon, an empty field and any character that is not a digit: the first
        // non-digit must be the colon itself, so "20x9:" fails at the x.
        if (end == std::string::npos || end == at || text.find_first_not_of("0123456789", at) != end)
            return std::nullopt;
        *field = std::stoull(text.substr(at, end - at));
        at = end + 1;
    }
    const std::size_t end = text.find(':', at);
    if (end == std::string::npos || end == at || text.find_first_not_of("0123456789", at) != end)
        return std::nullopt;
    file.owner = static_cast<std::uint32_t>(std::stoul(text.substr(at, end - at)));
    file.path = text.substr(end + 1);
    // Only an absolute path is accepted; a relative one would depend on the current directory of
    // this run.
    if (file.path.empty() || file.path.front() != '/')
        return std::nullopt;
    return file;
}

// Whether the recorded file itself still stands at its name: a file put there since (by
// another run, by anyone) is not the dead run's to remove.
bool StillThere(const Engine::TemporaryFile& file)
{
    // lstat examines the name itself, so a symbolic link put there fails the regular-file test
    // instead of being followed to its target.
    struct stat st {};
    return ::lstat(file.path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_dev) == file.device
        && static_cast<std::uint64_t>(st.st_ino) == file.inode && st.st_uid == file.owner;
}

QString TrLeftover(const char* text) { return QCoreApplication::translate("LeftoverOutputs", text); }

}  // namespace

const char* const LeftoverOutputs::kTag = "temporaryOutput";

void LeftoverOutputs::StartRecording(const std::shared_ptr<::Tracking::IRunledger>& tracker)
{
    // Without a tracker the recorder set before, if there is one, stays in place.
    if (!tracker)
        return;
    // The engine keeps the recorder, so it holds the tracker weakly and does not prolong its life;
    // each open record takes a strong reference until it ends.
    std::weak_ptr<::Tracking::IRunledger> weak = tracker;
    Engine::SetTemporaryFileRecorder([weak](const Engine::TemporaryFile& file) -> std::function<void()> {
        auto record = std::make_shared<OpenTemporaryRecord>();
        record->tracker = weak.lock();
        // With the tracker gone the file is not recorded, and the engine gets an empty function.
        if (!record->tracker)
            return {};
        // The area is opened with the file's identity as its text, which is what
        // RemoveFromDeadSessions parses after a crash.
        record->guard.reset(new Core::ScopedFunctionCall(record->tracker->CreateDangerAreaGuard({kTag, RecordText(file)})));
        return [record] { record->End(); };
    });
}

// Affects new files only: records already open hold their own tracker and can still be ended.
void LeftoverOutputs::StopRecording() { Engine::SetTemporaryFileRecorder({}); }

QStringList LeftoverOutputs::RemoveFromDeadSessions(const ::Tracking::IRunledger& tracker)
{
    QStringList removed;
    for (const std::string& session : tracker.BadSessionsList()) {
        for (const auto& area : tracker.FailedDangerAreas(session)) {
            // Other parts of the program may open danger areas too; only those with this tag
            // describe files.
            if (area.tag != kTag)
                continue;
            const auto recorded = ParseRecord(area.debugInfo);
            if (!recorded) {
                LOG(WARNING) << "The record of session " << session << " names no temporary output: " << area.debugInfo;
                continue;
            }
            const QFileInfo file(QString::fromStdString(recorded->path));
            if (!file.exists())
                continue;  // renamed into place or removed before the run died
            // A second check, on the name and kind of file, so that a wrong record cannot lead to
            // the removal of an ordinary file.
            if (!LooksLikeTemporaryOutput(file)) {
                LOG(WARNING) << "The record of session " << session << " names no temporary output: " << recorded->path;
                continue;
            }
            if (!StillThere(*recorded)) {
                LOG(WARNING) << "The unfinished output " << recorded->path << " of session " << session
                             << " was replaced by another file; it is left alone";
                continue;
            }
            if (QFile::remove(file.absoluteFilePath())) {
                LOG(INFO) << "Removed the unfinished output " << recorded->path << " of session " << session;
                // Only files that were really deleted are listed for the user; a failed removal is
                // just logged.
                removed << file.absoluteFilePath();
            } else {
                LOG(WARNING) << "Cannot remove the unfinished output " << recorded->path << " of session " << session;
            }
        }
    }
    return removed;
}

void LeftoverOutputs::TellUser(QWidget* parent, std::size_t deadSessions, const QStringList& removed)
{
    // The number of dead sessions decides whether the note appears; the list of files only adds to
    // its text.
    if (deadSessions == 0)
        return;
    QString text = TrLeftover("The last session ended unexpectedly. Conversions that were running did not finish.");
    if (!removed.isEmpty()) {
        QStringList names;
        for (const QString& path : removed)
            names << QDir::toNativeSeparators(path);
        text += "\n\n" + TrLeftover("Unfinished files it left were removed:") + "\n" + names.join('\n');
    }
    // Made on the heap because open() returns at once; the box deletes itself when closed.
    auto* box = new Util::AlertBox(Util::AlertBox::Notice, QString(), text, QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("abnormalEndAlertBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

}  // namespace Tavrin::Converter
