#pragma once
// What the conversion core knows of this machine's codec implementations.
#include <string>
#include <vector>

namespace Tavrin::ConverterCore {

// Whether a hardware encoder of the codec is usable here.
bool IsExistAcceleration(const std::string& codecId);
// The Media Foundation implementation names; none on this platform.
std::vector<std::string> GetMediaFoundationImpls();

}  // namespace Tavrin::ConverterCore
