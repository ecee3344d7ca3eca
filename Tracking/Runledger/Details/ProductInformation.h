#pragma once
// Product names that place the session file; every executable of the product shares the folder.
#include <string>

namespace Tracking::Details {

inline const std::string ORGANIZATION_NAME = "Tavrin";
inline const std::string PRODUCT_IDENTIFIER = "transvelor";
inline const std::string PRODUCT_VERSION_MAJOR = "23";
inline const std::string PRODUCT_VERSION_MINOR = "1.0";

}  // namespace Tracking::Details
