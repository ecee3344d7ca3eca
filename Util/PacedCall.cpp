/*
 * Request runs the call at once or leaves it to a single-shot timer, depending on the time since
 * Ran was last called.
 */
#include "Util/PacedCall.h"

#include <QTimer>

namespace Tavrin::Util {

PacedCall::PacedCall(std::chrono::milliseconds gap, std::function<void()> call, QObject* parent)
    : QObject(parent), m_gap(gap), m_call(std::move(call)), m_later(new QTimer(this))
{
    m_later->setSingleShot(true);
    connect(m_later, &QTimer::timeout, this, [this] { m_call(); });
}

void PacedCall::Request()
{
    if (m_later->isActive())
        return;
    const qint64 gap = m_gap.count();
    // Before the first Ran the gap counts as over; later, 30 ms into a 100 ms gap leaves 70 to
    // wait.
    const qint64 since = m_sinceRun.isValid() ? m_sinceRun.elapsed() : gap;
    if (since < gap)
        m_later->start(static_cast<int>(gap - since));
    else
        m_call();
}

void PacedCall::Ran()
{
    m_sinceRun.start();
    m_later->stop();
}

}  // namespace Tavrin::Util
