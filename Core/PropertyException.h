#pragma once
// Raised by property trees: a missing child, a value read with another type than it
// was written with, a path that leads nowhere, or text that is no property document.
#include "Core/Exception.h"

namespace Tavrin::Core {

TAVRIN_DECLARE_EXCEPTION(PropertyException, Tavrin::Exception);

}  // namespace Tavrin::Core
