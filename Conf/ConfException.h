#pragma once
// Raised by the format configuration: unknown codec or container ids, presets without the
// parts every preset needs.
#include "Core/Exception.h"

namespace Tavrin::Conf {

TAVRIN_DECLARE_EXCEPTION(ConfException, Tavrin::Exception);

}  // namespace Tavrin::Conf
