#pragma once
// A glog sink that keeps the latest log lines of the chosen severities as breadcrumbs
// for the crash report. Registered with glog for its whole life; thread-safe.
#include <glog/logging.h>

#include <mutex>

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace Tavrin::CrashHandler {

class SentryBreadCrumbsLogSink : public google::LogSink {
public:
    static constexpr std::size_t kCapacity = 64;

    explicit SentryBreadCrumbsLogSink(std::initializer_list<int> severities);
    ~SentryBreadCrumbsLogSink() override;
    SentryBreadCrumbsLogSink(const SentryBreadCrumbsLogSink&) = delete;
    SentryBreadCrumbsLogSink& operator=(const SentryBreadCrumbsLogSink&) = delete;

    void send(google::LogSeverity severity, const char* full_filename, const char* base_filename, int line,
              const google::LogMessageTime& time, const char* message, size_t message_len) override;

    // Oldest first.
    std::vector<std::string> Breadcrumbs() const;

    // Writes the breadcrumbs to a file descriptor without allocating; for the crash writer.
    void WriteTo(int fd) const;

    // The sink the crash report reads, if one exists.
    static SentryBreadCrumbsLogSink* Current();

private:
    static constexpr std::size_t kLine = 480;
    std::set<int> m_severities;
    char m_lines[kCapacity][kLine] = {};
    std::size_t m_next = 0;
    std::size_t m_count = 0;
    mutable std::mutex m_mutex;
};

}  // namespace Tavrin::CrashHandler
