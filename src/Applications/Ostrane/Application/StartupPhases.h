#pragma once
// The exception boundaries of start-up. Each runs its steps and reports whether they
// finished; a failure is logged with the exception's full diagnostic text.
#include <functional>

namespace Tavrin::Converter::Startup {

// Configuration: every exception ends start-up ("Initialization configs error, details: ...").
bool RunConfigurationPhase(const std::function<void()>& steps);
// Start-up: a Tavrin::Exception is logged ("Configuration error, details: ...") and shown
// through alert; other exceptions pass on to the main phase.
bool RunStartupPhase(const std::function<void()>& steps, const std::function<void()>& alert);
// Main: every exception runs cleanup first, then is logged by its kind.
bool RunMainPhase(const std::function<void()>& steps, const std::function<void()>& cleanup);

// Marks that start-up reached a step, in the verbose log ("Start-up step: <name>"), so a run
// with verbose logs shows how far and in which order start-up went. Before logging is set
// up the line goes to the standard error.
void Step(const char* name);

}  // namespace Tavrin::Converter::Startup
