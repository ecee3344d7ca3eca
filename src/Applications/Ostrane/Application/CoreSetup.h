#pragma once
// The two set-ups that start-up runs after the single-instance guard and undoes at exit.
#include <map>
#include <string>
#include <vector>

namespace Tavrin::Converter {

namespace Utils {
// Appends the pieces of text between delimiters: two delimiters in a row give an empty
// piece, a trailing delimiter none, an empty text nothing; pieces are not trimmed.
void SplitString(std::vector<std::string>& out, const std::string& text, char delimiter);
}  // namespace Utils

// Engine module options: module -> option -> values.
using ModuleOptions = std::map<std::string, std::map<std::string, std::vector<std::string>>>;

// The plug-ins that run on neural-network accelerators this platform lacks; always off.
extern const char* const kNeuralEffectsPlugin;
extern const char* const kNeuralFiltersPlugin;

// Module and option names of the engine's core.
extern const char* const MODULE_PLUGIN_LOADER;
extern const char* const OPT_DISABLED_PLUGINS;
extern const char* const MODULE_CODEC_FACTORY;
extern const char* const OPT_BLACKLISTED_CODECS;

// The module options of the core from the product settings' broken plug-ins and codecs.
ModuleOptions CoreModuleOptions(const std::string& brokenPlugins, const std::string& brokenCodecs);

// Starts the conversion core: module options from the product settings, fonts set up on
// a worker thread. Throws what the steps throw.
void InitializeCoreManager();
// Stops the core; the fonts worker is joined first, so nothing runs under a stopped core.
void UninitializeCoreManager();

// OpenGL bring-up and teardown; both log and swallow every failure.
void InitializeOpengl();
void DeinitializeOpengl();

}  // namespace Tavrin::Converter
