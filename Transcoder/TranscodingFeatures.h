#pragma once
// How an item or a preset can be converted on this machine.
namespace Tavrin {

enum TranscodingFeatures : int {
    TranscodingFeatureNoReencoding = 1,  // packets are copied ("Quickpass")
    TranscodingFeatureIntel = 2,
    TranscodingFeatureNone = 3,
    TranscodingFeatureNvidia = 4,
    TranscodingFeatureAmd = 5,
};

}  // namespace Tavrin
