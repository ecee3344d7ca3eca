/*
 * Starts and stops the conversion core and OpenGL. The core's start turns the product settings
 * into module options, waits for the core, loads fonts on a worker thread and installs the codec
 * policies, which are then overlaid with the stored ones and saved back. One mutex serialises
 * start and stop and covers the fonts worker they share. Core failures reach the caller as
 * exceptions, whereas the OpenGL functions log them and return.
 */
#include "src/Applications/Ostrane/Application/CoreSetup.h"

#include "App/Application.h"
#include "App/CodecPolicy/CodecPolicyController.h"
#include "App/Lifetime/ILifetimeManager.h"
#include "App/Network/IInternetConnectionChecker.h"
#include "App/Opengl/Opengl.h"
#include "App/Settings/SettingsStoreInterfaces.h"
#include "App/Splash/ISplash.h"
#include "Conf/IFormatCodecAudio.h"
#include "Conf/IFormatCodecVideo.h"
#include "Core/AppLocations.h"
#include "CoreManager/ConverterCore.h"
#include "CoreManager/CoreManager.h"
#include "Core/Exception.h"
#include "Shared/ImplNames.h"
#include "Proc/PolicyDefault.h"
#include "src/Applications/Ostrane/Constants.h"

#include <QApplication>

#include <boost/exception/diagnostic_information.hpp>

#include <fontconfig/fontconfig.h>
#include <glog/logging.h>

#include <future>
#include <mutex>

namespace Tavrin::Converter {

namespace {

// Held for the whole of a start or a stop, so neither can see the other half done; it also guards
// g_fontsWorker.
std::mutex g_coreMutex;
// A future of std::async waits for its thread when destroyed: an exit() that skips
// UninitializeCoreManager (Qt losing the display) still leaves no thread unjoined.
std::future<void> g_fontsWorker;

// Makes the program's own fonts known to fontconfig, where the captions renderer looks.
void SetupFonts(const std::string& folder)
{
    // A null configuration stands for fontconfig's current one. A failure is only logged, as the
    // program can run without these fonts.
    if (!FcConfigAppFontAddDir(nullptr, reinterpret_cast<const FcChar8*>(folder.c_str())))
        VLOG(1) << "No fonts added from " << folder;
}

}  // namespace

ModuleOptions CoreModuleOptions(const std::string& brokenPlugins, const std::string& brokenCodecs)
{
    using namespace Core::CoreManagerOptions;
    ModuleOptions options;
    // The two neural plug-ins are appended whatever the settings say, so this option is set even
    // when no plug-in is listed as broken. For "a,b" the list becomes a, b and the two neural
    // names.
    std::vector<std::string> disabled;
    Utils::SplitString(disabled, brokenPlugins, ',');
    disabled.push_back(NEURAL_EFFECTS_PLUGIN);
    disabled.push_back(NEURAL_FILTERS_PLUGIN);
    Core::Utils::SetModuleOption(options, MODULE_PLUGIN_LOADER, OPT_DISABLED_PLUGINS, disabled);
    if (!brokenCodecs.empty())
        Core::Utils::SetModuleOption(options, MODULE_CODEC_FACTORY,
                                     Core::Utils::BlackListCodecsToModuleOptions(brokenCodecs));
    return options;
}

void UpdateEncoderPolicy(Proc::IPolicyEx& encoderPolicy)
{
    using Audio = Conf::IFormatCodecAudio;
    // Each codec gets a list with FFmpeg as its one implementation.
    for (const std::string& codec : {Audio::CODEC_ID_WMALOSSLESS, Audio::CODEC_ID_WMAPRO, Audio::CODEC_ID_WMAV1,
                                     Audio::CODEC_ID_WMAV2, Audio::CODEC_ID_WMAVOICE})
        encoderPolicy.SetImplementations(codec, {Proc::ImplNames::FFMPEG});
}

void ApplyStoredCodecPolicies(Proc::IPolicyEx& decoderPolicy, Proc::IPolicyEx& encoderPolicy,
                              App::ISettingsManager& settings)
{
    using Audio = Conf::IFormatCodecAudio;
    using Video = Conf::IFormatCodecVideo;
    // Read before the stored policies are loaded, because loading may change this very flag. If
    // the default is off and the stored value is on, the load turns it on, and the block after the
    // H.265 rule turns it off again in both policies.
    const bool ffmpegVorbis = decoderPolicy.IsImplementationEnabled(Audio::CODEC_ID_VORBIS, Proc::ImplNames::FFMPEG);
    App::CodecPolicyController::LoadFromSettings(decoderPolicy, App::CodecPolicyController::PREFIX_DECODER, settings);
    App::CodecPolicyController::LoadFromSettings(encoderPolicy, App::CodecPolicyController::PREFIX_ENCODER, settings);
    // Asked anew at each start and applied after the load, so a stored H.265 choice for the Media
    // Foundation implementations gives way to what this machine reports now.
    const bool h265Accelerated = ConverterCore::IsExistAcceleration(Video::CODEC_ID_H265);
    for (const std::string& impl : ConverterCore::GetMediaFoundationImpls())
        encoderPolicy.SetImplementationEnabled(Video::CODEC_ID_H265, impl, h265Accelerated);
    if (!ffmpegVorbis) {
        decoderPolicy.SetImplementationEnabled(Audio::CODEC_ID_VORBIS, Proc::ImplNames::FFMPEG, false);
        encoderPolicy.SetImplementationEnabled(Audio::CODEC_ID_VORBIS, Proc::ImplNames::FFMPEG, false);
    }
    // Saved last, so the settings hold the values after the rules above and not the ones that were
    // loaded.
    App::CodecPolicyController::SaveToSettings(decoderPolicy, App::CodecPolicyController::PREFIX_DECODER, settings);
    App::CodecPolicyController::SaveToSettings(encoderPolicy, App::CodecPolicyController::PREFIX_ENCODER, settings);
}

void InitializeCoreManager(Proc::IPatentActivator::Ptr patentActivator)
{
    LOG(INFO) << "Initializing the core...";
    // Both stores must be in the application context by now; without them the start fails before
    // the core is touched.
    const auto product = App::Application::GetProductSettingsManager();
    const auto settings = App::Application::GetSettingsManager();
    if (!product || !settings)
        throw std::logic_error("Not initialized source manager");
    std::lock_guard<std::mutex> lock(g_coreMutex);
    const ModuleOptions options = CoreModuleOptions(product->GetString(App::Settings::KEY_BROKEN_PLUGINS, ""),
                                                    product->GetString(App::Settings::KEY_BROKEN_CODECS, ""));
    // No usage tracker is connected to the core on this platform.
    auto& core = Core::CoreManager::Instance();
    core.Initialize({}, options, nullptr, std::move(patentActivator));
    // The steps below use the core, so they wait for its initialization to finish.
    core.WaitUntilInitialized();

    // The worker gets its own copy of the path, since it may still be running after this function
    // has returned.
    const std::string fonts = Core::AppLocations::GetLocations().GetFontsFolder().utf8string();
    // The async policy forces a real thread; the default could put the work off until get(). The
    // future is kept in a global because a discarded one would wait in its destructor right here
    // and make the call synchronous.
    g_fontsWorker = std::async(std::launch::async, [fonts] { SetupFonts(fonts); });

    const auto encoder = Proc::PolicyDefault::CreateEncoderPolicy();
    const auto decoder = Proc::PolicyDefault::CreateDecoderPolicy();
    // The fixed WMA rule goes in before the policy is handed to the core. The stored choices are
    // applied to the same decoder and encoder objects at the end, once all four policies are
    // installed.
    UpdateEncoderPolicy(*encoder);
    core.SetEncoderPolicy(encoder);
    core.SetDecoderPolicy(decoder);
    core.SetMuxerPolicy(Proc::PolicyDefault::CreateMuxerPolicy());
    core.SetParserPolicy(Proc::PolicyDefault::CreateParserPolicy());
    ApplyStoredCodecPolicies(*decoder, *encoder, *settings);
}

void UninitializeCoreManager()
{
    std::lock_guard<std::mutex> lock(g_coreMutex);
    // The future is invalid when no start got as far as the worker, or when an earlier stop
    // already took its result; get() may not be called on it then.
    if (g_fontsWorker.valid())
        g_fontsWorker.get();
    Core::CoreManager::Instance().Uninitialize();
    LOG(INFO) << "The core is stopped";
}

namespace {
// Runs fn and turns whatever it throws into a log entry that starts with what. The last handler
// takes exceptions of types outside the two named ones, so nothing thrown by fn reaches the
// caller.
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
        // Without an application object the managers are passed on as null and the bring-up is
        // still tried.
        const auto app = App::Application::Instance();
        const auto product = app ? app->get<App::IProductSettingsManager>() : nullptr;
        const auto customization = app ? app->get<App::ICustomizationManager>() : nullptr;
        const auto links = app ? app->get<App::ILinksManager>() : nullptr;
        const int result = App::InitializeOpengl(product, customization, links, QApplication::activeWindow(),
                                                 App::InitializationStrategy::Default);
        if (const auto splash = App::Application::GetSplash())
            splash->Show();
        Ogl::OglManager::GetInstance().Initialize();
        // Only the result 2 leads on to the question about switching; for any other the bring-up
        // ends here, with the manager already initialized.
        if (result != 2)
            return;
        const auto checker = app ? app->get<App::IInternetConnectionChecker>() : nullptr;
        auto switcher = App::OpenglSwitchHelper::createSwitcher(checker, QApplication::activeWindow());
        // Reports false when there is no lifetime manager, so the confirmation does not take a
        // quit for granted.
        const auto quit = [] {
            const auto lifetime = App::Application::GetLifetimeManager();
            return lifetime && lifetime->tryToQuit();
        };
        // The lifetime manager is looked up again, as it may be missing; a restart is requested
        // only after a confirmation.
        if (switcher->restartConfirmation(quit, 1, 2, nullptr)) {
            if (const auto lifetime = App::Application::GetLifetimeManager())
                lifetime->tryToRestart(App::WorkingMode::Restart, "", "");
        }
    });
}

void DeinitializeOpengl()
{
    // Guarded as well, so a failing teardown does not stop the rest of the exit.
    Guarded("Error DeinitializeOpengl: ", [] { Ogl::OglManager::GetInstance().Deinitialize(); });
}

}  // namespace Tavrin::Converter
