/*
 * Declares access to the process's container and the steps that build it. GetContainerHolder,
 * GetIoCContainer and DestroyIoCContainer share one ContainerHolder, while InitIoCContainer runs
 * the whole build and returns a new container. Each area has a pair of functions: one registers
 * with the builder before the build, the other gets the finished container after it.
 */
#pragma once
// The composition root: one container per process, built on first use by letting each
// area register its components.
#include <memory>

namespace Hypodermic {
class Container;
class ContainerBuilder;
}  // namespace Hypodermic

namespace Tavrin::App {
class ICustomizationManager;
}

namespace Tavrin::Converter {

using CustomizationPtr = std::shared_ptr<App::ICustomizationManager>;

class ContainerHolder {
public:
    explicit ContainerHolder(const CustomizationPtr& customization);
    // Returns a reference to the member, so a caller who keeps the reference sees null after
    // Reset; copy the pointer to hold on to the container.
    const std::shared_ptr<Hypodermic::Container>& Get() const { return m_container; }
    // Gives up only the holder's share: the container lives on while somebody else has a pointer
    // to it.
    void Reset() { m_container.reset(); }

private:
    std::shared_ptr<Hypodermic::Container> m_container;
};

// The first call of these three builds the container with its customization manager.
ContainerHolder& GetContainerHolder(const CustomizationPtr& customization);
std::shared_ptr<Hypodermic::Container> GetIoCContainer(const CustomizationPtr& customization);
void DestroyIoCContainer(const CustomizationPtr& customization);

// Does not touch the shared holder, so a direct call gives a container separate from the one
// GetIoCContainer returns.
std::shared_ptr<Hypodermic::Container> InitIoCContainer(const CustomizationPtr& customization);
std::shared_ptr<Hypodermic::Container> BuildContainer(Hypodermic::ContainerBuilder& builder);

void IoCFillBuilderApplication(Hypodermic::ContainerBuilder& builder);
void IoCInitFactoriesApplication(const std::shared_ptr<Hypodermic::Container>& container);
void IoCFillBuilderSubtitles(Hypodermic::ContainerBuilder& builder, const CustomizationPtr& customization);
void IoCInitFactoriesSubtitles(const std::shared_ptr<Hypodermic::Container>& container);
void IoCFillBuilderItems(Hypodermic::ContainerBuilder& builder);
void IoCInitFactoriesItems(const std::shared_ptr<Hypodermic::Container>& container);
void IoCFillBuilderEditor(Hypodermic::ContainerBuilder& builder);
void IoCInitFactoriesEditor(const std::shared_ptr<Hypodermic::Container>& container);
void IoCFillBuilderGui(Hypodermic::ContainerBuilder& builder);
void IoCInitFactoriesGui(const std::shared_ptr<Hypodermic::Container>& container);
void IoCFillBuilderMediaInfoLoader(Hypodermic::ContainerBuilder& builder);
void IoCInitFactoriesMediaInfoLoader(const std::shared_ptr<Hypodermic::Container>& container);
void IoCFillBuilderTranscoder(Hypodermic::ContainerBuilder& builder);
void IoCInitFactoriesTranscoder(const std::shared_ptr<Hypodermic::Container>& container);
void IoCFillBuilderPresets(Hypodermic::ContainerBuilder& builder);
void IoCInitFactoriesPresets(const std::shared_ptr<Hypodermic::Container>& container);

}  // namespace Tavrin::Converter
