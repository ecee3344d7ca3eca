#pragma once
// Holds a start and a stop function. The start runs at construction (or once, on
// request); the stop runs at destruction only if the start ran.
#include <functional>

namespace Tavrin::Core {

class ScopedFunctionCall {
public:
    using Function = std::function<void()>;

    ScopedFunctionCall(Function start, Function stop, bool startNow = true);
    ~ScopedFunctionCall();
    ScopedFunctionCall(const ScopedFunctionCall&) = delete;
    ScopedFunctionCall& operator=(const ScopedFunctionCall&) = delete;

    // Runs the start once; later calls do nothing. If the start throws, it did not run.
    void Start();
    bool IsStarted() const { return m_started; }

private:
    Function m_start;
    Function m_stop;
    bool m_started = false;
};

}  // namespace Tavrin::Core
