#pragma once
// The single-instance guard: a lock file named by the key in the user's private runtime
// folder. The holder also listens on a local socket beside it, where a later instance
// asks it to come forward (see OtherInstancesHandler); only peers of our user id are heard.
#include "Core/PropagateConstPtr.h"

#include <QObject>
#include <QStringList>

namespace Tavrin::App {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when another process held the guard when this one was made (and still does).
    bool isOtherInstanceRunning() const;
    // Waits up to the time for the other instance to go; true once this process holds the guard.
    bool waitForOtherInstance(int milliseconds);

    static QString LockFilePath(const QString& key);
    static QString ServerPath(const QString& key);

signals:
    // A later instance asked to be shown; its working folder and its arguments (less the program).
    void ActivationRequested(const QString& workingFolder, const QStringList& arguments);

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::App
