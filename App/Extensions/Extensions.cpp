/*
 * Gives two extensions their behaviour: PreferredBrowser gathers three texts from its managers on
 * request, and AutoUpdateRequester decides at start whether to run its callback.
 */
#include "App/Extensions/Extensions.h"

#include "App/Customization/ICustomizationManager.h"
#include "App/LookAndFeel/ILookAndFeelManager.h"
#include "App/Settings/SettingsStoreInterfaces.h"

namespace Tavrin::App {

PreferredBrowser::PreferredBrowser(std::shared_ptr<ILookAndFeelManager> lookAndFeel,
                                   std::shared_ptr<IProductSettingsManager> product,
                                   std::shared_ptr<IInstallerSettingsManager> installer)
    : m_lookAndFeel(std::move(lookAndFeel)), m_product(std::move(product)), m_installer(std::move(installer))
{
}

PreferredBrowser::PreferredBrowserContext PreferredBrowser::GetContext() const
{
    // The values follow the declaration order of PreferredBrowserContext; reordering its fields
    // would mix up the texts.
    return {m_lookAndFeel->GetCurrentLocale(), m_product->GetString("Browser", ""),
            m_product->GetString("PreferredBrowser", "")};
}

AutoUpdateRequester::AutoUpdateRequester(std::shared_ptr<ICustomizationManager> customization,
                                         std::shared_ptr<IProductSettingsManager> product)
    : m_customization(std::move(customization)), m_product(std::move(product))
{
}

void AutoUpdateRequester::onStart()
{
    // The build's own limits come first: one of these conditions ends the start before the user's
    // setting is read.
    if (!m_callback || m_customization->IsUpdatesDisabled() || m_customization->GetStoreType() != 0)
        return;
    // A user who has never stored the setting counts as having it on.
    if (m_product->GetBool(KEY_AUTOUPDATE, true))
        m_callback();
}

}  // namespace Tavrin::App
