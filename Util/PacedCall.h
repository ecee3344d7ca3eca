#pragma once
// A call that shows the latest state at most once per gap while changes keep coming: a
// request inside the gap runs it once, at the gap's end. The call itself says when it did its
// work (Ran), which starts the gap again; work done another way may say so too.
// Owner thread only.
#include <QElapsedTimer>
#include <QObject>

#include <chrono>
#include <functional>

class QTimer;

namespace Tavrin::Util {

class PacedCall : public QObject {
public:
    PacedCall(std::chrono::milliseconds gap, std::function<void()> call, QObject* parent);

    // Now when the gap since the last run is over, else once at its end.
    void Request();
    // The work was done: the gap starts again and a run waiting for its end is dropped.
    void Ran();

private:
    std::chrono::milliseconds m_gap;
    std::function<void()> m_call;
    QElapsedTimer m_sinceRun;
    QTimer* m_later;
};

}  // namespace Tavrin::Util
