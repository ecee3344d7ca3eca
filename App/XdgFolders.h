#pragma once
// The per-user folders of the XDG base-directory layout that the framework writes to.
#include <QString>

namespace Tavrin::App::Xdg {

// $XDG_STATE_HOME/Tavrin, or ~/.local/state/Tavrin; logs and crash reports go here.
QString StateFolder();
// $XDG_RUNTIME_DIR/transvelor, made 0700 and checked to be ours; empty when it cannot be
// made private. Sockets and the single-instance lock live here.
QString PrivateRuntimeFolder();

}  // namespace Tavrin::App::Xdg
