/*
 * Finds link addresses in the customization's configuration and hands them to the desktop. A key
 * becomes a name through g_UrlKeysMap, Resolve turns the name into an address, and Open decides
 * whether it may be opened. That check sits in Open alone, so GetUrl and GenerateUrl can return
 * addresses that OpenUrl refuses.
 */
#include "App/Links/LinksManager.h"

#include "App/Customization/ConfigFile.h"
#include "App/Customization/ICustomizationManager.h"

#include <QDesktopServices>
#include <QUrl>
#include <QUrlQuery>

#include <glog/logging.h>

namespace Tavrin::App {

struct LinksManager::Impl {
    std::shared_ptr<ICustomizationManager> customization;
    std::shared_ptr<ILookAndFeelManager> lookAndFeel;
    std::shared_ptr<IMailSettingsManager> mail;
    std::shared_ptr<IProductSettingsManager> product;
    std::shared_ptr<IUserSettingsManager> user;
    std::shared_ptr<IInstallerSettingsManager> installer;

    QString Resolve(const QString& nameOrUrl) const
    {
        // Text holding "://" is taken as an address and skips the configuration; HELP_URL_menu,
        // say, is looked up as Links/HELP_URL_menu.
        if (nameOrUrl.contains("://"))
            return nameOrUrl;
        return QString::fromStdString(customization->GetReader().GetString("Links/" + nameOrUrl.toStdString())).trimmed();
    }

    static void Open(const QString& address)
    {
        // Strict mode makes a malformed address invalid instead of letting Qt repair it. An
        // unconfigured link arrives here empty and ends in the verbose log only.
        const QUrl url(address, QUrl::StrictMode);
        if (address.isEmpty() || !url.isValid() || url.scheme() != "https") {
            VLOG(1) << "Link not opened, no https address configured: " << address.toStdString();
            return;
        }
        if (!QDesktopServices::openUrl(url))
            LOG(WARNING) << "Cannot open link " << url.toString().toStdString();
    }
};

LinksManager::LinksManager(NotNull<std::shared_ptr<ICustomizationManager>> customization,
                           NotNull<std::shared_ptr<ILookAndFeelManager>> lookAndFeel,
                           NotNull<std::shared_ptr<IMailSettingsManager>> mail,
                           NotNull<std::shared_ptr<IProductSettingsManager>> product,
                           NotNull<std::shared_ptr<IUserSettingsManager>> user,
                           std::shared_ptr<IInstallerSettingsManager> installer)
    : m_impl(MakePropagateConst<Impl>(Impl{customization, lookAndFeel, mail, product, user, std::move(installer)}))
{
}

LinksManager::~LinksManager() = default;

QString LinksManager::GetUrl(URLKeys key) const
{
    const auto it = g_UrlKeysMap.find(key);
    // A key missing from the map gives the same empty string as a name without an address, so
    // callers have one case to test.
    return it == g_UrlKeysMap.end() ? QString() : GetUrl(QString::fromStdString(it->second));
}

QString LinksManager::GetUrl(const QString& name) const { return m_impl->Resolve(name); }

void LinksManager::OpenUrl(URLKeys key) const { Impl::Open(GetUrl(key)); }

void LinksManager::OpenUrl(const QString& nameOrUrl) const { Impl::Open(m_impl->Resolve(nameOrUrl)); }

QString LinksManager::GenerateUrl(const QString& nameOrUrl, const QMap<QString, QString>& parameters) const
{
    const QString address = m_impl->Resolve(nameOrUrl);
    // Returning early keeps an unconfigured link empty; otherwise the parameters alone would come
    // back as a bare query.
    if (address.isEmpty())
        return address;
    QUrl url(address);
    // Starts from the query the address already has, so x=1 stays in front of what is added.
    QUrlQuery query(url);
    // Keys and values are encoded first because QUrlQuery would leave a raw & to act as a
    // separator: the value a&b goes in as a%26b. QMap yields the parameters in key order.
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(it.key())),
                           QString::fromLatin1(QUrl::toPercentEncoding(it.value())));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

}  // namespace Tavrin::App
