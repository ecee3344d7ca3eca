/*
 * Declares the two objects at the top of the application, an interactor and a presenter, with the
 * factories that both take in their constructors. The factories are default constructed and get
 * their container later through SetContainer, because they are registered while that container is
 * still being put together. Every class here keeps its data behind an Impl that is only declared
 * in this header.
 */
#pragma once
// The application shell's interactor and presenter and the two factories through which
// they reach the container.
#include "Core/PropagateConstPtr.h"
#include "src/Applications/Ostrane/IoCContainers/Interfaces.h"

namespace Tavrin::Converter {

namespace UseCases {

class UseCasesFactory : public IUseCasesFactory {
public:
    UseCasesFactory();
    ~UseCasesFactory() override;
    std::shared_ptr<Items::Entities::IItemCollectionInteractor> CreateItemCollectionInteractor() override;
    std::shared_ptr<Editor::Entities::IEditorCollectionInteractor> CreateEditorCollectionInteractor() override;
    // Has to run before the Create methods can draw on a container; IoCInitFactoriesApplication
    // calls it right after the build.
    void SetContainer(const std::shared_ptr<Hypodermic::Container>& container) override;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

class ApplicationInteractor : public Entities::IApplicationInteractor {
public:
    ApplicationInteractor(const std::shared_ptr<IUseCasesFactory>& useCases,
                          const std::shared_ptr<IAdaptersFactory>& adapters,
                          const std::shared_ptr<IApplicationPresenter>& presenter);
    ~ApplicationInteractor() override;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace UseCases

namespace Adapters {

class AdaptersFactory : public UseCases::IAdaptersFactory {
public:
    AdaptersFactory();
    ~AdaptersFactory() override;
    std::shared_ptr<Gui::UseCases::IMainWindowPresenter> GetMainWindowPresenter() override;
    void SetContainer(const std::shared_ptr<Hypodermic::Container>& container) override;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

class ApplicationPresenter : public UseCases::IApplicationPresenter {
public:
    // The main window comes in as an interface, so some registration must supply an IMainWindow
    // before this presenter can be resolved.
    ApplicationPresenter(const std::shared_ptr<UseCases::IUseCasesFactory>& useCases,
                         const std::shared_ptr<UseCases::IAdaptersFactory>& adapters,
                         const std::shared_ptr<Gui::Adapters::IMainWindow>& mainWindow);
    ~ApplicationPresenter() override;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Adapters

}  // namespace Tavrin::Converter
