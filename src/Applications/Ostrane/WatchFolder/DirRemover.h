#pragma once
// Removes a folder the watch folder emptied, then each parent that became empty, up to the
// first one that is not. A folder whose removal fails is left (and not tried again).
#include <QDir>
#include <QObject>
#include <QString>

namespace Tavrin::WatchFolder {

class WatchFolder;

class DirRemover : public QObject {
    Q_OBJECT
public:
    // Starts at once; deletes itself when done. stopAt is never removed.
    DirRemover(const QString& path, const QString& stopAt, WatchFolder* engine);

signals:
    void ForgetDirectory(const QString& path);
    void Log(const QString& text, const QString& level);

public slots:
    void RmDir();

private:
    QDir m_dir;
    QString m_stopAt;
};

}  // namespace Tavrin::WatchFolder
