#pragma once
// The main window's after-conversion choice.
enum WhenCompleteMode : int { DoNothing = 0, ShutDown = 1, Hibernate = 2 };
