/*
 * Carries a signal into the Qt event loop through a socket pair: the handler writes a byte, the
 * notifier sees it and the callback runs as ordinary code. The pair is file-wide because a plain
 * signal handler gets no object pointer, so instances cannot coexist.
 */
#include "src/Applications/Ostrane/Application/TerminationSignals.h"

#include <QSocketNotifier>

#include <glog/logging.h>

#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace Tavrin::Converter {

namespace {
int g_fds[2] = {-1, -1};

void OnSignal(int)
{
    // POSIX permits write in a signal handler; logging and Qt calls belong on the reading side.
    const char byte = 1;
    if (::write(g_fds[0], &byte, 1) < 0) {
    }
}
}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal) : m_onSignal(std::move(onSignal))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_fds) != 0) {
        LOG(WARNING) << "Termination signals are not handled";
        return;
    }
    m_notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        if (::read(g_fds[1], &byte, 1) < 0) {
        }
        LOG(INFO) << "Termination requested";
        if (m_onSignal)
            m_onSignal();
    });
    // Installed last, once the sockets and notifier exist to receive the byte.
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    // Default actions return before the descriptors close, so a later signal does not reach
    // OnSignal.
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        std::signal(sig, SIG_DFL);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_fds[0]);
    ::close(g_fds[1]);
    g_fds[0] = g_fds[1] = -1;
}

}  // namespace Tavrin::Converter
