#pragma once
// A large add of files and folders collected over several turns of the GUI thread's event
// loop, a few paths at a time within the budget every slicer there shares
// (Util::TurnBudget), so the add command returns at once instead of checking a thousand
// paths in one go. Each add is handed on whole, in the order the adds were asked for.
//
// GUI thread.
#include "src/Applications/Ostrane/MediaIntake.h"
#include "Util/PostedSlice.h"
#include "Util/TurnBudget.h"

#include <QObject>
#include <QStringList>

#include <deque>
#include <functional>

namespace Tavrin {

class IntakeSlicer : public QObject {
public:
    // Called once per add with what MediaIntake::Collect would have given.
    using Collected = std::function<void(MediaIntake::Collected)>;

    IntakeSlicer(MediaIntake::DvdFound onDvd, Collected collected, QObject* parent);

    void Add(const QStringList& paths);
    // An add is still being collected: a later one must wait for it.
    bool IsBusy() const { return !m_adds.empty(); }
    // Drops every add not handed on yet.
    void Stop();

private:
    void Slice();

    MediaIntake::DvdFound m_onDvd;
    Collected m_collected;
    std::deque<MediaIntake::Steps> m_adds;
    Util::TurnBudget::Typical m_handOnCost;
    Util::PostedSlice* m_next;
};

}  // namespace Tavrin
