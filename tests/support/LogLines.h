/*
 * Collects log messages by registering the object with glog for its lifetime: glog calls send() on
 * the logging thread, which stores the text under a mutex, and Lines() hands out a copy.
 */
#pragma once
// The glog lines of at least a severity logged while one lives, from any thread.
#include <glog/logging.h>

#include <mutex>
#include <string>
#include <vector>

namespace Tavrin::Test {

class LogLines : public google::LogSink {
public:
    // Registers in the body, when the mutex and the list already exist, because another thread may
    // log at once.
    explicit LogLines(google::LogSeverity least = google::GLOG_INFO) : m_least(least) { google::AddLogSink(this); }
    ~LogLines() override { google::RemoveLogSink(this); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    void send(google::LogSeverity severity, const char*, const char*, int, const google::LogMessageTime&, const char* message,
              size_t length) override
    {
        if (severity < m_least)
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        // The length is needed: glog does not promise a terminating zero.
        m_lines.emplace_back(message, length);
    }

    std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    const google::LogSeverity m_least;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

}  // namespace Tavrin::Test
