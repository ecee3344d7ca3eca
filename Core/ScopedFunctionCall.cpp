/*
 * Pairs a start function with a stop function that the destructor runs if the start has completed,
 * whether in the constructor or through a later Start().
 */
#include "Core/ScopedFunctionCall.h"

#include <glog/logging.h>

#include <exception>
#include <utility>

namespace Tavrin::Core {

ScopedFunctionCall::ScopedFunctionCall(Function start, Function stop, bool startNow)
    : m_start(std::move(start)), m_stop(std::move(stop))
{
    if (startNow)
        Start();
}

ScopedFunctionCall::~ScopedFunctionCall()
{
    if (!m_started || !m_stop)
        return;
    try {
        m_stop();
    } catch (const std::exception& e) {
        LOG(ERROR) << "Scoped stop function threw: " << e.what();
    } catch (...) {
        LOG(ERROR) << "Scoped stop function threw an unknown exception";
    }
}

void ScopedFunctionCall::Start()
{
    if (m_started)
        return;
    if (m_start)
        m_start();
    // Set only after m_start returns, so a start that throws leaves the stop uncalled.
    m_started = true;
}

}  // namespace Tavrin::Core
