#pragma once
// Raised when a file or stream cannot be opened, read or written.
#include "Core/Exception.h"

namespace Tavrin::Core {

TAVRIN_DECLARE_EXCEPTION(IOException, Tavrin::Exception);

}  // namespace Tavrin::Core
