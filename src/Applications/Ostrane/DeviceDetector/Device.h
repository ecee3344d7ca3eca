#pragma once
// A USB device: a detected one fills the identifiers, a device-table record all five fields.
#include <string>

namespace Tavrin {

struct Device {
    std::string vendorID;
    std::string productID;
    std::string revisionID;
    std::string presetID;
    std::string displayName;

    // The same device: the identifiers match; preset and name take no part.
    bool operator==(const Device& other) const
    {
        return vendorID == other.vendorID && productID == other.productID && revisionID == other.revisionID;
    }
    bool operator!=(const Device& other) const { return !(*this == other); }
};

}  // namespace Tavrin
