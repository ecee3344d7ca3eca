/*
 * Keeps recent log lines in a fixed ring of fixed-size slots, so that a crash handler can write
 * them out without allocating. glog calls send for each message; it drops unwanted severities and
 * overwrites the oldest slot once the ring is full. Both readers start at the oldest line.
 */
#include "App/CrashHandler/SentryBreadCrumbsLogSink.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace Tavrin::CrashHandler {

namespace {
std::atomic<SentryBreadCrumbsLogSink*> g_current{nullptr};
// Indexed by glog severity, so the order must stay INFO 0 to FATAL 3.
const char* const kSeverityNames[] = {"INFO", "WARNING", "ERROR", "FATAL"};
}  // namespace

SentryBreadCrumbsLogSink::SentryBreadCrumbsLogSink(std::initializer_list<int> severities) : m_severities(severities)
{
    g_current.store(this);
    google::AddLogSink(this);
}

SentryBreadCrumbsLogSink::~SentryBreadCrumbsLogSink()
{
    // Stops glog from calling send before the members are destroyed.
    google::RemoveLogSink(this);
    SentryBreadCrumbsLogSink* self = this;
    // Clears the pointer only if it still names this sink; one constructed later stays current.
    g_current.compare_exchange_strong(self, nullptr);
}

SentryBreadCrumbsLogSink* SentryBreadCrumbsLogSink::Current() { return g_current.load(); }

void SentryBreadCrumbsLogSink::send(google::LogSeverity severity, const char*, const char* base_filename, int line,
                                    const google::LogMessageTime&, const char* message, size_t message_len)
{
    if (!m_severities.count(severity))
        return;
    const char* level = severity >= 0 && severity < 4 ? kSeverityNames[severity] : "?";
    std::lock_guard<std::mutex> lock(m_mutex);
    char* slot = m_lines[m_next];
    const int head = std::snprintf(slot, kLine, "%s %s:%d] ", level, base_filename ? base_filename : "", line);
    // snprintf returns the length it wanted, which may exceed the slot, so it is capped at 479. A
    // head of 16 characters leaves room for 463 of the message; the rest is cut.
    const std::size_t used = head > 0 ? std::min<std::size_t>(static_cast<std::size_t>(head), kLine - 1) : 0;
    const std::size_t room = kLine - 1 - used;
    const std::size_t n = std::min(room, message_len);
    std::memcpy(slot + used, message, n);
    slot[used + n] = '\0';
    m_next = (m_next + 1) % kCapacity;
    m_count = std::min(m_count + 1, kCapacity);
}

std::vector<std::string> SentryBreadCrumbsLogSink::Breadcrumbs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> out;
    // m_next is the slot after the newest line: with m_next 3 and m_count 3 the oldest is 0, and
    // in a full ring with m_next 5 it is 5. Adding kCapacity first keeps the unsigned value from
    // wrapping below zero.
    const std::size_t first = (m_next + kCapacity - m_count) % kCapacity;
    for (std::size_t i = 0; i < m_count; ++i)
        out.emplace_back(m_lines[(first + i) % kCapacity]);
    return out;
}

void SentryBreadCrumbsLogSink::WriteTo(int fd) const
{
    // Called from the failure signal handler: the lock may be held by the crashed thread.
    const bool locked = m_mutex.try_lock();
    const std::size_t first = (m_next + kCapacity - m_count) % kCapacity;
    for (std::size_t i = 0; i < m_count; ++i) {
        const char* line = m_lines[(first + i) % kCapacity];
        if (::write(fd, line, std::strlen(line)) < 0 || ::write(fd, "\n", 1) < 0)
            break;
    }
    // Unlocking a mutex that this call did not lock would be undefined behaviour.
    if (locked)
        m_mutex.unlock();
}

}  // namespace Tavrin::CrashHandler
