#pragma once
// The interfaces the composition root wires together. The item, editor and GUI-shell ones
// belong to their areas; until those areas land they only have to exist.
#include <memory>

namespace Hypodermic {
class Container;
}

namespace Tavrin::Converter {

namespace Items::Entities {
class IItemCollectionInteractor {
public:
    virtual ~IItemCollectionInteractor() = default;
};
}  // namespace Items::Entities

namespace Editor::Entities {
class IEditorCollectionInteractor {
public:
    virtual ~IEditorCollectionInteractor() = default;
};
}  // namespace Editor::Entities

namespace Gui::UseCases {
class IMainWindowPresenter {
public:
    virtual ~IMainWindowPresenter() = default;
};
}  // namespace Gui::UseCases

namespace Gui::Adapters {
class IMainWindow {
public:
    virtual ~IMainWindow() = default;
};
}  // namespace Gui::Adapters

namespace Entities {
// The application shell's interactor; it has no operations of its own.
class IApplicationInteractor {
public:
    virtual ~IApplicationInteractor() = default;
};
}  // namespace Entities

namespace UseCases {

class IApplicationPresenter {
public:
    virtual ~IApplicationPresenter() = default;
};

// Creates the interactors of the item and editor areas from the container it is given.
class IUseCasesFactory {
public:
    virtual ~IUseCasesFactory() = default;
    virtual std::shared_ptr<Items::Entities::IItemCollectionInteractor> CreateItemCollectionInteractor() = 0;
    virtual std::shared_ptr<Editor::Entities::IEditorCollectionInteractor> CreateEditorCollectionInteractor() = 0;
    virtual void SetContainer(const std::shared_ptr<Hypodermic::Container>& container) = 0;
};

class IAdaptersFactory {
public:
    virtual ~IAdaptersFactory() = default;
    virtual std::shared_ptr<Gui::UseCases::IMainWindowPresenter> GetMainWindowPresenter() = 0;
    virtual void SetContainer(const std::shared_ptr<Hypodermic::Container>& container) = 0;
};

}  // namespace UseCases

}  // namespace Tavrin::Converter
