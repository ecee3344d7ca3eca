/*
 * Binds the dialog's services to the live process in two ways. Managers, policies and the codec
 * factory are fetched once and stored as pointers, while everything else is a lambda that asks the
 * process again on each call. Edited policies go back to the engine core through installPolicies.
 */
#include "src/Applications/Ostrane/SettingsDialogServices.h"

#include "App/Application.h"
#include "App/Customization/ICustomizationManager.h"
#include "App/LookAndFeel/ILookAndFeelManager.h"
#include "App/Settings/SettingsStoreInterfaces.h"
#include "Core/DomainLocalizationManager.h"
#include "CoreManager/ConverterCore.h"
#include "CoreManager/CoreManager.h"
#include "src/Applications/Ostrane/AgentController.h"
#include "src/Applications/Ostrane/ExtendedLogging.h"
#include "src/Applications/Ostrane/Statistics/AppLaunchCounter.h"

#include <stdexcept>

namespace Tavrin {

SettingsDialogServices SettingsDialogServices::FromApplication()
{
    using App::Application;
    SettingsDialogServices services;
    services.application = Application::GetSettingsManager();
    services.product = Application::GetProductSettingsManager();
    // Both stores are needed, and the check runs before CoreManager::Instance() is reached, so a
    // throw here happens before this function asks for the engine core.
    if (!services.application || !services.product)
        throw std::logic_error("Not initialized source manager");
    services.customization = Application::GetCustomizationManager();
    services.lookAndFeel = Application::GetLookAndFeel();
    // The instance is looked up per call, so with no application object the link is an empty
    // QString.
    services.url = [](URLKeys key) {
        const Application* app = Application::Instance();
        return app ? app->GetUrl(key) : QString();
    };
    services.localeName = [](const std::string& code) {
        return Core::GetLocalizationManagerForDomain(Core::CoreManager::MESSAGE_DOMAIN).Translate(code);
    };
    // A separate copy lets the lambda share ownership of the store without capturing the local
    // services struct, which would dangle by reference.
    const auto application = services.application;
    services.totalLaunchCount = [application] { return static_cast<long long>(Converter::AppLaunchCounter::Initialize(application).GetTotalLaunchCount()); };
    services.isAgentAtStartup = [] { return Converter::IsAgentAtStartup(); };
    services.isAgentAvailable = [] { return Converter::IsAgentAvailable(); };
    services.addAgentToStartup = [] { Converter::AddAgentToStartup(); };
    services.removeAgentFromStartup = [] { Converter::RemoveAgentFromStartup(); };
    services.setExtendedLogsEnabled = [](bool on) { ::SetExtendedLogsEnabled(on); };

    auto& core = Core::CoreManager::Instance();
    services.encoderPolicy = core.GetEncoderPolicy();
    services.decoderPolicy = core.GetDecoderPolicy();
    services.codecs = core.GetCodecFactory();
    services.isExistAcceleration = [](const std::string& codec) { return ConverterCore::IsExistAcceleration(codec); };
    services.mediaFoundationImpls = [] { return ConverterCore::GetMediaFoundationImpls(); };
    // Both parameters have the same type, so swapped arguments would still compile: the decoder
    // comes first.
    services.installPolicies = [](Proc::IPolicyEx::Ptr decoder, Proc::IPolicyEx::Ptr encoder) {
        auto& installed = Core::CoreManager::Instance();
        installed.SetDecoderPolicy(std::move(decoder));
        installed.SetEncoderPolicy(std::move(encoder));
    };
    return services;
}

}  // namespace Tavrin
