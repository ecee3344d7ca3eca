#pragma once
// How many of a group's members are switched on: none (or the group is empty), some, all.

namespace Tavrin::Core {

enum SelectionState { SelectionStateNone = 0, SelectionStatePartial = 1, SelectionStateAll = 2 };

}  // namespace Tavrin::Core
