#pragma once
// Asks the instance that holds the guard to come forward and take over this process's
// arguments; it then answers that this process is to stop.
#include <QObject>
#include <QString>

namespace Tavrin::App {

class OtherInstancesHandler : public QObject {
    Q_OBJECT
public:
    enum ProcessFlags { Activate = 1 };

    explicit OtherInstancesHandler(const QString& key, QObject* parent = nullptr);
    ~OtherInstancesHandler() override;

    void processInstances(int flags);
    // True once the running instance answered that this process is to stop.
    bool shouldStopNow() const { return m_stopNow; }

private:
    QString m_key;
    bool m_stopNow = false;
};

}  // namespace Tavrin::App
