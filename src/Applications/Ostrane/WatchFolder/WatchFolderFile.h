#pragma once
// One file of the watched folder, from its discovery to the move (or removal) of the
// original after its conversion. Its parent is the engine. GUI thread.
#include "Transcoder/SourceEnd.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

namespace Tavrin::WatchFolder {

class WatchFolder;

class WatchFolderFile : public QObject {
    Q_OBJECT
public:
    enum States : std::uint32_t {
        FileWaiting = 0,    // found, not yet stable
        FileQueued = 1,     // stable, handed to the list
        FileReady = 2,      // its item is loaded
        FileConverted = 3,
        FileFailed = 4,
        FileDone = 5,       // the original was moved or deleted
    };

    WatchFolderFile(const QString& path, WatchFolder* engine);

    QString Path() const { return m_path; }
    QString Name() const;
    std::uint32_t Uid() const { return m_uid; }
    QString Destination() const { return m_destination; }

    virtual States State() const { return m_state; }
    virtual void SetState(States state, std::uint32_t = 0) { m_state = state; }
    virtual bool Exists() const;
    // Whether the size or modification time changed since the last call (always on the
    // first), or the file cannot be opened for reading yet.
    virtual bool HasModifications();
    // Empty destination: delete the original.
    virtual void Move(const QString& destination);
    virtual void SetUid(std::uint32_t uid) { m_uid = uid; }
    virtual bool CompareUid(std::uint32_t uid) const { return m_uid == uid; }
    virtual bool CompareFilename(const QString& path) const;

    // Another process (or this one) holds the file open for writing: a copy still under way,
    // though it may have stalled. False where that cannot be told (not our file, a network share).
    bool OpenForWriting() const;
    // Given a look at the end of the file, unchanged since the last check: whether it may be
    // handed over now. A file read to its end must look the same twice in a row; one that
    // cannot be read to its end is handed over only after unreadableWaitMs without a change,
    // so that a broken file still meets its failure; one whose bytes name no format at all
    // is no copy under way of a media file, and is handed over at once to meet it.
    bool Settled(const SourceEnd& end, int unreadableWaitMs);
    // What the file looked like when it was handed to the list.
    void MarkTaken();
    // Its size or time is not what they were when it was handed over, or it is gone: what the
    // conversion read was not the whole file.
    bool ChangedSinceTaken() const;
    // Found anew: no item of the list stands for it, and it is looked at again from the start.
    void Rewait();

signals:
    void ForgetMe();
    void Log(const QString& text, const QString& level);
    void FailedToMove();

public slots:
    virtual bool TryMove();

private:
    QString m_path;
    std::uint32_t m_uid = 0;
    QString m_destination;
    States m_state = FileWaiting;
    QDateTime m_lastModified;
    qint64 m_lastSize = -1;
    QElapsedTimer m_unchanged;           // since the last change seen
    std::optional<SourceEnd> m_lastEnd;  // at the previous check
    QDateTime m_takenModified;
    qint64 m_takenSize = -1;
    WatchFolder* m_engine;
};

// A free name for a file at path: the path itself, or "name(1).ext", "name(2).ext", ...
QString FreeFileName(const QString& path);

}  // namespace Tavrin::WatchFolder
