#pragma once
// What the preferences dialog reads and changes outside itself: the settings stores, the
// product's customization, the interface languages, link addresses, the launch count, the
// agent's login item, extended logging and the engine's codec policies. FromApplication
// takes them from the running application and the engine core.
#include "App/Links/URLKeys.h"
#include "Proc/ICodecFactory.h"
#include "Proc/IPolicyEx.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tavrin::App {
class ICustomizationManager;
class ILookAndFeelManager;
class ISettingsManager;
}  // namespace Tavrin::App

namespace Tavrin {

struct SettingsDialogServices {
    std::shared_ptr<App::ISettingsManager> application;
    std::shared_ptr<App::ISettingsManager> product;
    std::shared_ptr<App::ICustomizationManager> customization;
    std::shared_ptr<App::ILookAndFeelManager> lookAndFeel;
    // The address configured for a link key.
    std::function<QString(URLKeys)> url;
    // The display name of an interface locale code (UTF-8).
    std::function<std::string(const std::string&)> localeName;
    std::function<long long()> totalLaunchCount;
    std::function<bool()> isAgentAtStartup;
    std::function<bool()> isAgentAvailable;
    std::function<void()> addAgentToStartup;
    std::function<void()> removeAgentFromStartup;
    std::function<void(bool)> setExtendedLogsEnabled;

    // The engine's policies as the dialog found them; it changes and reinstalls these objects.
    Proc::IPolicyEx::Ptr encoderPolicy;
    Proc::IPolicyEx::Ptr decoderPolicy;
    std::shared_ptr<Proc::ICodecFactory> codecs;
    std::function<bool(const std::string& codecId)> isExistAcceleration;
    std::function<std::vector<std::string>()> mediaFoundationImpls;
    std::function<void(Proc::IPolicyEx::Ptr decoder, Proc::IPolicyEx::Ptr encoder)> installPolicies;

    // Throws std::logic_error "Not initialized source manager" without the settings stores.
    static SettingsDialogServices FromApplication();
};

}  // namespace Tavrin
