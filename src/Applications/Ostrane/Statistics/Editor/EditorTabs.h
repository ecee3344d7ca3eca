#pragma once
// The statistics session of an effects-editor page by its page id; null for pages without one
// (trim reports its own session).
#include <string>

namespace Tavrin::Converter {

class EditorTabStatisticsHandler;

EditorTabStatisticsHandler* EditorTabForPage(const std::string& pageId);

}  // namespace Tavrin::Converter
