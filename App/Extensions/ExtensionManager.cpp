/*
 * Turns manager changes in the application context into extensions. An objectChanged overload
 * passes the new manager to Impl::Changed, which offers it to the creators that list its type; a
 * Creator stores it and builds its extension once its slots are full. onStart then goes to the
 * extensions that exist at that moment. The constructor registers with the context first, then
 * with the lifetime manager, and last offers the gateway itself.
 */
#include "App/Extensions/ExtensionManager.h"

#include "App/Extensions/Extensions.h"
#include "App/Lifetime/ILifetimeManager.h"

#include <optional>
#include <tuple>
#include <type_traits>

namespace Tavrin::App {

namespace {

// Ext's constructor must take shared pointers to Ms in this order. The types in Ms must differ,
// because a slot is found by its type.
template <class Ext, class... Ms>
class Creator {
public:
    template <class T>
    static constexpr bool Takes = (std::is_same_v<T, Ms> || ...);

    // Stores the manager; (re)creates the extension once every manager is present.
    template <class T>
    bool setAndCreateIfReady(const std::shared_ptr<T>& manager, int& creations)
    {
        auto& slot = std::get<std::shared_ptr<T>>(m_managers);
        // The same pointer offered twice must not build the extension twice.
        if (slot == manager)
            return false;
        // An emptied manager is stored as null: the test below then fails and the existing
        // extension stays. The next non-null manager of that type builds a new one if the other
        // slots are full.
        slot = manager;
        if (!std::apply([](const auto&... m) { return (static_cast<bool>(m) && ...); }, m_managers))
            return false;
        // The Creator lets go of the former extension here; a shared pointer obtained earlier
        // still keeps that object alive.
        m_extension = std::apply([](const auto&... m) { return std::make_shared<Ext>(m...); }, m_managers);
        ++creations;
        return true;
    }

    const std::shared_ptr<Ext>& Extension() const { return m_extension; }

private:
    std::tuple<std::shared_ptr<Ms>...> m_managers;
    std::shared_ptr<Ext> m_extension;
};

}  // namespace

struct ExtensionManager::Impl {
    ITopManager* context = nullptr;
    // Held so that the lifetime manager outlives the registration made on it.
    std::shared_ptr<ILifetimeManager> lifetime;
    int creations = 0;
    std::tuple<Creator<PreferredBrowser, ILookAndFeelManager, IProductSettingsManager, IInstallerSettingsManager>,
               Creator<ApplicationRegistryUpdater, IProductSettingsManager>,
               Creator<InstallerUpdater, IProductSettingsManager>,
               Creator<EmailCollector, ICustomizationManager, ILinksManager, IMailSettingsManager, ILaunchTypeProcessor,
                       ExternalStimulus::IGateway>,
               Creator<Tyfi, ICustomizationManager, ILinksManager, IInstallerSettingsManager, IProductSettingsManager,
                       ILaunchTypeProcessor, ExternalStimulus::IGateway>,
               Creator<AutoUpdateRequester, ICustomizationManager, IProductSettingsManager>>
        creators;
    // Last, so they end first, before anything an event would reach.
    std::optional<Core::ScopedEventRegistration<ITopManager, ApplicationContextObservers>> contextRegistration;
    std::optional<Core::ScopedEventRegistration<ILifetimeManager, ILifetimeObserver>> lifetimeRegistration;

    template <class T>
    void Changed(const std::shared_ptr<T>& manager)
    {
        std::apply(
            [&](auto&... c) {
                auto one = [&](auto& creator) {
                    using C = std::decay_t<decltype(creator)>;
                    // Must be if constexpr: for a creator without T the call would not compile,
                    // since its tuple has no slot of that type.
                    if constexpr (C::template Takes<T>)
                        creator.setAndCreateIfReady(manager, creations);
                };
                (one(c), ...);
            },
            creators);
    }
};

ExtensionManager::ExtensionManager(ITopManager& context) : m_impl(MakePropagateConst<Impl>())
{
    m_impl->context = &context;
    m_impl->contextRegistration.emplace(context, this);
    // Looked up once, so the lifetime manager has to be in the context before this object is built
    // for onStart to arrive.
    m_impl->lifetime = context.get<ILifetimeManager>();
    if (m_impl->lifetime)
        m_impl->lifetimeRegistration.emplace(*m_impl->lifetime, this);
    // If the slots already hold this gateway, or there is none and they are still empty, the
    // comparison in the Creator makes this call do nothing.
    m_impl->Changed(context.get<ExternalStimulus::IGateway>());
}

ExtensionManager::~ExtensionManager() = default;

std::shared_ptr<AutoUpdateRequester> ExtensionManager::GetAutoUpdateRequester() const
{
    // 5 is the place of AutoUpdateRequester in the creators tuple, counted from 0; inserting a
    // creator before it shifts the index.
    return std::get<5>(m_impl->creators).Extension();
}

int ExtensionManager::ExtensionCount() const
{
    return std::apply([](const auto&... c) { return (static_cast<int>(static_cast<bool>(c.Extension())) + ...); },
                      m_impl->creators);
}

// Example: product settings arriving first build two extensions, ApplicationRegistryUpdater and
// InstallerUpdater; customization then adds AutoUpdateRequester, making 3. Replacing the product
// settings rebuilds these three, so this returns 6 while ExtensionCount stays at 3.
int ExtensionManager::CreationCount() const { return m_impl->creations; }

// The old value is ignored, since a Creator compares with its own slot. No creator lists
// IApplicationSettingsManager, so its overload changes nothing.
#define TAVRIN_EXTENSION_CHANGED(T)                                                                  \
    void ExtensionManager::objectChanged(const std::shared_ptr<T>& n, const std::shared_ptr<T>&) \
    {                                                                                                \
        m_impl->Changed(n);                                                                          \
    }
TAVRIN_EXTENSION_CHANGED(ICustomizationManager)
TAVRIN_EXTENSION_CHANGED(ILookAndFeelManager)
TAVRIN_EXTENSION_CHANGED(IApplicationSettingsManager)
TAVRIN_EXTENSION_CHANGED(IProductSettingsManager)
TAVRIN_EXTENSION_CHANGED(IMailSettingsManager)
TAVRIN_EXTENSION_CHANGED(IInstallerSettingsManager)
TAVRIN_EXTENSION_CHANGED(ILaunchTypeProcessor)
TAVRIN_EXTENSION_CHANGED(ILinksManager)
TAVRIN_EXTENSION_CHANGED(ExternalStimulus::IGateway)
#undef TAVRIN_EXTENSION_CHANGED

void ExtensionManager::onStart()
{
    // Creators are visited in tuple order, and one without an extension is skipped.
    std::apply(
        [](const auto&... c) {
            auto start = [](const auto& creator) {
                if (creator.Extension())
                    creator.Extension()->onStart();
            };
            (start(c), ...);
        },
        m_impl->creators);
}

}  // namespace Tavrin::App
