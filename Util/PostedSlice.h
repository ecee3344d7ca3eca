#pragma once
// The next slice of a backlog worked through a slice at a time on a thread's event loop
// (see TurnBudget): posted as an event of the owner's thread, at most one on its way at a
// time, so however many times more work is announced, one slice picks it all up. Events on
// their way when it is destroyed are dropped with it.
// Owner thread only.
#include <QObject>

#include <functional>

namespace Tavrin::Util {

class PostedSlice : public QObject {
public:
    PostedSlice(std::function<void()> slice, QObject* parent);

    // Posts the slice with this priority unless one is already on its way.
    void Schedule(int priority);
    bool IsScheduled() const { return m_scheduled; }

protected:
    void customEvent(QEvent* event) override;

private:
    std::function<void()> m_slice;
    bool m_scheduled = false;
};

}  // namespace Tavrin::Util
