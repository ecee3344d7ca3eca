#pragma once
// Records usage events as JSON lines in a file the user can read; sends nothing anywhere.
// When the file grows past the size limit it is moved to "<file>.1" (one older file kept)
// and a new one begun. Thread-safe.
#include "App/Tracking/IApplicationTracker.h"

#include <QString>

#include <cstdint>
#include <mutex>

namespace Tavrin::Tracking {

class LocalEventRecorder : public IApplicationTracker {
public:
    // $XDG_STATE_HOME/Tavrin/Transvelor/usage-events.jsonl
    static QString DefaultPath();

    explicit LocalEventRecorder(QString path = DefaultPath(), std::int64_t maxBytes = 1024 * 1024);

    void Initialize(const Initializer& initializer) override;
    void SendEvent(const std::string& name, const std::map<std::string, std::string>& params) override;
    void Uninitialize() override;

    QString Path() const;

private:
    void Write(const QByteArray& line);

    mutable std::mutex m_mutex;
    QString m_path;
    const std::int64_t m_maxBytes;
    std::string m_userId;
    std::string m_module;
    bool m_initialized = false;
};

}  // namespace Tavrin::Tracking
