#pragma once
// Installs glog's failure signal handler. On a crash the report (signal, stack, and the
// breadcrumbs of the current breadcrumb sink) goes to stderr and to
// <XDG state>/Tavrin/crashes/crash-<time>-<pid>.txt. The report stays on this machine.
#include <string>

namespace Tavrin::Tracking {

class CrashHandlerInitializer {
public:
    explicit CrashHandlerInitializer(int applicationType);
    ~CrashHandlerInitializer();
    CrashHandlerInitializer(const CrashHandlerInitializer&) = delete;
    CrashHandlerInitializer& operator=(const CrashHandlerInitializer&) = delete;

    static std::string CrashFolder();
};

}  // namespace Tavrin::Tracking
