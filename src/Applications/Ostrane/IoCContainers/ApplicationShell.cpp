/*
 * Connects the application's use cases and adapters to a Hypodermic container. The two factories
 * resolve interfaces from the container they were given, while the interactor and the presenter
 * hold the objects passed to them. Order matters: SetContainer has to run on the use-case factory
 * before an ApplicationInteractor is built with it, because the interactor asks for its item
 * collection once, in its constructor.
 */
#include "src/Applications/Ostrane/IoCContainers/ApplicationShell.h"

#include "App/Hypodermic/Container.h"

namespace Tavrin::Converter {

namespace UseCases {

struct UseCasesFactory::Impl {
    // Null until SetContainer is called. The factory shares ownership, so the container lives at
    // least as long as the factory refers to it.
    std::shared_ptr<Hypodermic::Container> container;
};

UseCasesFactory::UseCasesFactory() : m_impl(MakePropagateConst<Impl>()) {}
// Defined after Impl, which is a complete type only from that point on.
UseCasesFactory::~UseCasesFactory() = default;

std::shared_ptr<Items::Entities::IItemCollectionInteractor> UseCasesFactory::CreateItemCollectionInteractor()
{
    // Without a container the result is null rather than an exception, so callers have to check
    // it. Whether repeated calls give one shared object or a new one each time depends on how the
    // type was registered in the container.
    return m_impl->container ? m_impl->container->resolve<Items::Entities::IItemCollectionInteractor>() : nullptr;
}

std::shared_ptr<Editor::Entities::IEditorCollectionInteractor> UseCasesFactory::CreateEditorCollectionInteractor()
{
    return m_impl->container ? m_impl->container->resolve<Editor::Entities::IEditorCollectionInteractor>() : nullptr;
}

void UseCasesFactory::SetContainer(const std::shared_ptr<Hypodermic::Container>& container)
{
    // Replaces any earlier container for later calls; objects already resolved stay with their
    // holders. Passing null brings back the null results.
    m_impl->container = container;
}

struct ApplicationInteractor::Impl {
    std::shared_ptr<IUseCasesFactory> useCases;
    std::shared_ptr<IAdaptersFactory> adapters;
    std::shared_ptr<IApplicationPresenter> presenter;
    std::shared_ptr<Items::Entities::IItemCollectionInteractor> items;
};

// The item collection starts as null in the initialiser and is filled in the body, once the
// factory is known to exist.
ApplicationInteractor::ApplicationInteractor(const std::shared_ptr<IUseCasesFactory>& useCases,
                                             const std::shared_ptr<IAdaptersFactory>& adapters,
                                             const std::shared_ptr<IApplicationPresenter>& presenter)
    : m_impl(MakePropagateConst<Impl>(Impl{useCases, adapters, presenter, nullptr}))
{
    // Stays null if there is no factory or the factory has no container yet; nothing here asks
    // again later.
    if (m_impl->useCases)
        m_impl->items = m_impl->useCases->CreateItemCollectionInteractor();
}

ApplicationInteractor::~ApplicationInteractor() = default;

}  // namespace UseCases

namespace Adapters {

struct AdaptersFactory::Impl {
    std::shared_ptr<Hypodermic::Container> container;
};

AdaptersFactory::AdaptersFactory() : m_impl(MakePropagateConst<Impl>()) {}
AdaptersFactory::~AdaptersFactory() = default;

std::shared_ptr<Gui::UseCases::IMainWindowPresenter> AdaptersFactory::GetMainWindowPresenter()
{
    // Same rule as in UseCasesFactory: null until a container is set. The two factories keep
    // separate pointers, so each needs its own SetContainer call.
    return m_impl->container ? m_impl->container->resolve<Gui::UseCases::IMainWindowPresenter>() : nullptr;
}

void AdaptersFactory::SetContainer(const std::shared_ptr<Hypodermic::Container>& container)
{
    m_impl->container = container;
}

struct ApplicationPresenter::Impl {
    std::shared_ptr<UseCases::IUseCasesFactory> useCases;
    std::shared_ptr<UseCases::IAdaptersFactory> adapters;
    // A strong reference: the main window cannot be destroyed while this presenter exists.
    std::shared_ptr<Gui::Adapters::IMainWindow> mainWindow;
};

ApplicationPresenter::ApplicationPresenter(const std::shared_ptr<UseCases::IUseCasesFactory>& useCases,
                                           const std::shared_ptr<UseCases::IAdaptersFactory>& adapters,
                                           const std::shared_ptr<Gui::Adapters::IMainWindow>& mainWindow)
    : m_impl(MakePropagateConst<Impl>(Impl{useCases, adapters, mainWindow}))
{
}

ApplicationPresenter::~ApplicationPresenter() = default;

}  // namespace Adapters

}  // namespace Tavrin::Converter
