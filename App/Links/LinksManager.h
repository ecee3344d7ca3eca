/*
 * Declares the links manager backed by the customization. The key and text overloads share one
 * lookup, and opening adds a check that reading an address does not have.
 */
#pragma once
// Addresses live in the customization file's [Links] group under the key names;
// only https addresses are opened, through the desktop's browser.
#include "App/Links/ILinksManager.h"
#include "App/NotNull.h"
#include "Core/PropagateConstPtr.h"

#include <memory>

namespace Tavrin::App {

// Forward declarations are enough here, as the header only names these types inside shared
// pointers.
class ICustomizationManager;
class ILookAndFeelManager;
class IMailSettingsManager;
class IProductSettingsManager;
class IUserSettingsManager;
class IInstallerSettingsManager;

class LinksManager : public ILinksManager {
public:
    // The installer settings are the one argument not wrapped in NotNull, so a null pointer is
    // accepted there.
    LinksManager(NotNull<std::shared_ptr<ICustomizationManager>> customization,
                 NotNull<std::shared_ptr<ILookAndFeelManager>> lookAndFeel,
                 NotNull<std::shared_ptr<IMailSettingsManager>> mail,
                 NotNull<std::shared_ptr<IProductSettingsManager>> product,
                 NotNull<std::shared_ptr<IUserSettingsManager>> user,
                 std::shared_ptr<IInstallerSettingsManager> installer);
    ~LinksManager() override;

    QString GetUrl(URLKeys key) const override;
    QString GetUrl(const QString& name) const override;
    void OpenUrl(URLKeys key) const override;
    void OpenUrl(const QString& nameOrUrl) const override;
    // Pass parameters unencoded: a value already holding %20 would be encoded again and come out
    // as %2520.
    QString GenerateUrl(const QString& nameOrUrl, const QMap<QString, QString>& parameters) const override;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::App
