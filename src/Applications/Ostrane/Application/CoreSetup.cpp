#include "src/Applications/Ostrane/Application/CoreSetup.h"

#include "App/Application.h"
#include "App/Lifetime/ILifetimeManager.h"
#include "App/Network/IInternetConnectionChecker.h"
#include "App/Opengl/Opengl.h"
#include "App/Settings/SettingsStoreInterfaces.h"
#include "App/Splash/ISplash.h"
#include "Core/AppLocations.h"
#include "Core/Exception.h"
#include "src/Applications/Ostrane/Constants.h"

#include <QApplication>

#include <boost/exception/diagnostic_information.hpp>

#include <fontconfig/fontconfig.h>
#include <glog/logging.h>

#include <mutex>
#include <sstream>
#include <thread>

namespace Tavrin::Converter {

const char* const kNeuralEffectsPlugin = "NeuralEffectsPlugin";
const char* const kNeuralFiltersPlugin = "NeuralFiltersPlugin";

const char* const MODULE_PLUGIN_LOADER = "PluginLoader";
const char* const OPT_DISABLED_PLUGINS = "DisabledPlugins";
const char* const MODULE_CODEC_FACTORY = "CodecFactory";
const char* const OPT_BLACKLISTED_CODECS = "BlackListedCodecs";

namespace {

std::mutex g_coreMutex;
std::thread g_fontsWorker;
ModuleOptions g_options;

// Makes the program's own fonts known to fontconfig, where the captions renderer looks.
void SetupFonts(const std::string& folder)
{
    if (!FcConfigAppFontAddDir(nullptr, reinterpret_cast<const FcChar8*>(folder.c_str())))
        VLOG(1) << "No fonts added from " << folder;
}

}  // namespace

void Utils::SplitString(std::vector<std::string>& out, const std::string& text, char delimiter)
{
    std::istringstream in(text);
    std::string piece;
    while (std::getline(in, piece, delimiter))
        out.push_back(piece);
}

ModuleOptions CoreModuleOptions(const std::string& brokenPlugins, const std::string& brokenCodecs)
{
    ModuleOptions options;
    std::vector<std::string> disabled;
    Utils::SplitString(disabled, brokenPlugins, ',');
    disabled.push_back(kNeuralEffectsPlugin);
    disabled.push_back(kNeuralFiltersPlugin);
    options[MODULE_PLUGIN_LOADER][OPT_DISABLED_PLUGINS] = disabled;
    if (!brokenCodecs.empty()) {
        std::vector<std::string> codecs;
        Utils::SplitString(codecs, brokenCodecs, ',');
        options[MODULE_CODEC_FACTORY][OPT_BLACKLISTED_CODECS] = codecs;
    }
    return options;
}

void InitializeCoreManager()
{
    LOG(INFO) << "Initializing the core...";
    const auto product = App::Application::GetProductSettingsManager();
    if (!product)
        throw std::logic_error("Not initialized source manager");
    std::lock_guard<std::mutex> lock(g_coreMutex);
    g_options = CoreModuleOptions(product->GetString(App::Settings::KEY_BROKEN_PLUGINS, ""),
                                  product->GetString(App::Settings::KEY_BROKEN_CODECS, ""));
    for (const auto& plugin : g_options[MODULE_PLUGIN_LOADER][OPT_DISABLED_PLUGINS])
        VLOG(1) << "Plug-in switched off: " << plugin;
    // TODO: hand the options to the engine's core manager and install its codec policies
    // (stored ones loaded, Vorbis and H.265 rules applied, saved back) once the engine
    // offers them; the engine currently starts on first use.
    const std::string fonts = Core::AppLocations::GetLocations().GetFontsFolder().utf8string();
    g_fontsWorker = std::thread([fonts] { SetupFonts(fonts); });
}

void UninitializeCoreManager()
{
    std::lock_guard<std::mutex> lock(g_coreMutex);
    if (g_fontsWorker.joinable())
        g_fontsWorker.join();
    g_options.clear();
    LOG(INFO) << "The core is stopped";
}

namespace {
template <class Fn>
void Guarded(const char* what, Fn&& fn)
{
    try {
        fn();
    } catch (const Tavrin::Exception& e) {
        LOG(ERROR) << what << boost::diagnostic_information(e, true);
    } catch (const std::exception& e) {
        LOG(ERROR) << what << boost::diagnostic_information(e);
    } catch (...) {
        LOG(ERROR) << what;
    }
}
}  // namespace

void InitializeOpengl()
{
    Guarded("Error InitializeOpengl: ", [] {
        const auto app = App::Application::Instance();
        const auto product = app ? app->get<App::IProductSettingsManager>() : nullptr;
        const auto customization = app ? app->get<App::ICustomizationManager>() : nullptr;
        const auto links = app ? app->get<App::ILinksManager>() : nullptr;
        const int result = App::InitializeOpengl(product, customization, links, QApplication::activeWindow(),
                                                 App::InitializationStrategy::Default);
        if (const auto splash = App::Application::GetSplash())
            splash->Show();
        Ogl::OglManager::GetInstance().Initialize();
        if (result != 2)
            return;
        const auto checker = app ? app->get<App::IInternetConnectionChecker>() : nullptr;
        auto switcher = App::OpenglSwitchHelper::createSwitcher(checker, QApplication::activeWindow());
        const auto quit = [] {
            const auto lifetime = App::Application::GetLifetimeManager();
            return lifetime && lifetime->tryToQuit();
        };
        if (switcher->restartConfirmation(quit, 1, 2, nullptr)) {
            if (const auto lifetime = App::Application::GetLifetimeManager())
                lifetime->tryToRestart(App::WorkingMode::Restart, "", "");
        }
    });
}

void DeinitializeOpengl()
{
    Guarded("Error DeinitializeOpengl: ", [] { Ogl::OglManager::GetInstance().Deinitialize(); });
}

}  // namespace Tavrin::Converter
