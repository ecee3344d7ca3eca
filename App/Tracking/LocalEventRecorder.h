#pragma once
// Records usage events as JSON lines in a file the user can read; sends nothing anywhere.
// Events are kept whenever the consent (asked at every event) allows, also before
// Initialize and after Uninitialize, which only give and take the user and module the
// lines carry: start-up and its failures come before the statistics begin, and a failure
// of the main phase after they end. When the file grows past the size limit it is moved to
// "<file>.1" (one older file kept) and a new one begun. Thread-safe.
#include "App/Tracking/IApplicationTracker.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <mutex>

namespace Tavrin::Tracking {

class LocalEventRecorder : public IApplicationTracker {
public:
    // $XDG_STATE_HOME/Tavrin/Transvelor/usage-events.jsonl
    static QString DefaultPath();

    // Without a consent function every event is kept.
    explicit LocalEventRecorder(QString path = DefaultPath(), std::int64_t maxBytes = 1024 * 1024,
                                std::function<bool()> consent = {});

    void Initialize(const Initializer& initializer) override;
    void SendEvent(const std::string& name, const std::map<std::string, std::string>& params) override;
    void Uninitialize() override;

    QString Path() const;

private:
    void Write(const QByteArray& line);

    mutable std::mutex m_mutex;
    QString m_path;
    const std::int64_t m_maxBytes;
    const std::function<bool()> m_consent;
    std::string m_userId;
    std::string m_module;
    bool m_initialized = false;
};

}  // namespace Tavrin::Tracking
