#pragma once
// Preset files for the tests: the shipped catalogue and small documents written on the fly.
#include "Core/Property.h"
#include "Core/ioPath.h"

#include <string>
#include <vector>

namespace Tavrin::Test {

ioPath ShippedPresetsPath();
ioPath ShippedOrderPath();

// The shipped catalogue's preset trees, in file order.
std::vector<Core::Property> ShippedPresetTrees();

// A preset tree: one stream per codec id, video codecs before audio ones as given.
Core::Property MakePresetTree(const std::string& id, const std::string& container, const std::vector<std::string>& tags,
                              const std::string& videoCodec, const std::string& audioCodec);

// Writes a preset document with these presets and groups ({group key, {tag, ...}}).
void WritePresetFile(const ioPath& path, const std::vector<Core::Property>& presets,
                     const std::vector<std::pair<std::string, std::vector<std::string>>>& groups = {});

}  // namespace Tavrin::Test
