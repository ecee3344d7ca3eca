#pragma once
// Start-up options of the processing core: module -> option -> values (byte strings),
// handed to CoreManager::Initialize.
#include <map>
#include <string>
#include <vector>

namespace Tavrin::Core {

using ModuleOptionValues = std::map<std::string, std::vector<std::string>>;
using ModuleOptions = std::map<std::string, ModuleOptionValues>;

namespace CoreManagerOptions {
// The plug-in loader; OPT_DISABLED_PLUGINS lists plug-ins (and core-initialisation
// extensions, by name) that must not start.
inline const std::string MODULE_PLUGIN_LOADER = "PluginLoader";
inline const std::string OPT_DISABLED_PLUGINS = "DisabledPlugins";
// The codec factory; OPT_BLACKLISTED_CODECS lists codec ids or libavcodec codec names the
// engine must never choose.
inline const std::string MODULE_CODEC_FACTORY = "CodecFactory";
inline const std::string OPT_BLACKLISTED_CODECS = "BlackListedCodecs";
// The plug-ins that run on neural-network accelerators this platform lacks.
inline const std::string NEURAL_EFFECTS_PLUGIN = "NeuralEffectsPlugin";
inline const std::string NEURAL_FILTERS_PLUGIN = "NeuralFiltersPlugin";
}  // namespace CoreManagerOptions

namespace Utils {
// Sets (replaces) one option of a module.
void SetModuleOption(ModuleOptions& options, const std::string& module, const std::string& option,
                     const std::vector<std::string>& values);
// Sets every option of a module from a map.
void SetModuleOption(ModuleOptions& options, const std::string& module, const ModuleOptionValues& values);
// The codec-factory options for a list of broken codecs: entries separated by ',', each a
// codec id or a libavcodec codec name; blanks around entries and empty entries are dropped.
ModuleOptionValues BlackListCodecsToModuleOptions(const std::string& codecs);
}  // namespace Utils

}  // namespace Tavrin::Core
