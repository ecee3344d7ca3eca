/*
 * Builds the dependency container in two passes and keeps it in one static holder. First the
 * IoCFillBuilder functions register types with the builder, then, once the container exists, the
 * IoCInitFactories functions do the work that needs it, such as handing it to the factories. The
 * holder is made by the first caller, whose customization manager is the one that counts. Several
 * areas have empty functions that only keep their place in the sequence.
 */
#include "src/Applications/Ostrane/IoCContainers/IoCContainer.h"

#include "App/Application.h"
#include "App/Hypodermic/ContainerBuilder.h"
#include "App/LookAndFeel/ILookAndFeelManager.h"
#include "Editor/Details/SubtitleEditorPanelProxy.h"
#include "Subtitles/Details/TrackEditorPanel.h"
#include "src/Applications/Ostrane/IoCContainers/ApplicationShell.h"

#include <glog/logging.h>

#include <QApplication>

#include <map>
#include <string>

namespace Tavrin::Converter {

namespace Gui {
// The GUI library's shared registry of named widgets.
class GUIContainer {
public:
    std::map<std::string, void*> entries;
};
}  // namespace Gui

ContainerHolder::ContainerHolder(const CustomizationPtr& customization) : m_container(InitIoCContainer(customization)) {}

ContainerHolder& GetContainerHolder(const CustomizationPtr& customization)
{
    // A function-local static is initialized once, even with several threads calling, so the
    // customization argument matters only on the first call and is ignored on later ones.
    static ContainerHolder holder(customization);
    return holder;
}

std::shared_ptr<Hypodermic::Container> GetIoCContainer(const CustomizationPtr& customization)
{
    return GetContainerHolder(customization).Get();
}

// Resets the pointer but leaves the static holder in place. Nothing builds a second container, so
// GetIoCContainer returns null from here on.
void DestroyIoCContainer(const CustomizationPtr& customization) { GetContainerHolder(customization).Reset(); }

std::shared_ptr<Hypodermic::Container> BuildContainer(Hypodermic::ContainerBuilder& builder) { return builder.build(); }

std::shared_ptr<Hypodermic::Container> InitIoCContainer(const CustomizationPtr& customization)
{
    // All registrations must come before BuildContainer, and all IoCInitFactories calls after it,
    // since they receive the finished container.
    Hypodermic::ContainerBuilder builder;
    IoCFillBuilderApplication(builder);
    IoCFillBuilderSubtitles(builder, customization);
    IoCFillBuilderItems(builder);
    IoCFillBuilderEditor(builder);
    IoCFillBuilderGui(builder);
    IoCFillBuilderMediaInfoLoader(builder);
    IoCFillBuilderTranscoder(builder);
    IoCFillBuilderPresets(builder);
    auto container = BuildContainer(builder);
    IoCInitFactoriesSubtitles(container);
    IoCInitFactoriesItems(container);
    IoCInitFactoriesGui(container);
    IoCInitFactoriesMediaInfoLoader(container);
    IoCInitFactoriesEditor(container);
    IoCInitFactoriesTranscoder(container);
    IoCInitFactoriesPresets(container);
    IoCInitFactoriesApplication(container);
    return container;
}

void IoCFillBuilderApplication(Hypodermic::ContainerBuilder& builder)
{
    // Registered both under its interface and as itself, so either request yields the same single
    // instance.
    builder.registerType<UseCases::ApplicationInteractor>().as<Entities::IApplicationInteractor>().asSelf().singleInstance();
    builder.registerType<Adapters::ApplicationPresenter>().as<UseCases::IApplicationPresenter>().asSelf().singleInstance();
    builder.registerInstanceFactory([](Hypodermic::ComponentContext&) -> std::shared_ptr<UseCases::IUseCasesFactory> {
        // The static makes every resolve return the same factory, which matters because
        // SetContainer is called on one resolved pointer and must reach the object that later
        // users get. It also lives until the process ends, longer than the holder's reference to
        // the container.
        static const auto factory = std::make_shared<UseCases::UseCasesFactory>();
        return factory;
    }).as<UseCases::IUseCasesFactory>();
    builder.registerInstanceFactory([](Hypodermic::ComponentContext&) -> std::shared_ptr<UseCases::IAdaptersFactory> {
        static const auto factory = std::make_shared<Adapters::AdaptersFactory>();
        return factory;
    }).as<UseCases::IAdaptersFactory>();
    builder.registerInstanceFactory([](Hypodermic::ComponentContext&) {
        static const auto container = std::make_shared<Gui::GUIContainer>();
        return container;
    }).as<Gui::GUIContainer>();
    builder.registerInstanceFactory([](Hypodermic::ComponentContext&) {
        // Application::GetLookAndFeel is asked on the first resolve, not at registration, and its
        // answer is kept for good.
        static const std::shared_ptr<App::ILookAndFeelManager> lookAndFeel = App::Application::GetLookAndFeel();
        return lookAndFeel;
    }).as<App::ILookAndFeelManager>();
}

// Closes the circle between factories and container: the container hands out the factory, and the
// factory then receives the container. A factory that resolves to null is skipped.
void IoCInitFactoriesApplication(const std::shared_ptr<Hypodermic::Container>& container)
{
    if (auto useCases = container->resolve<UseCases::IUseCasesFactory>())
        useCases->SetContainer(container);
    if (auto adapters = container->resolve<UseCases::IAdaptersFactory>())
        adapters->SetContainer(container);
}

// The other areas register their components when they land; until then only the GUI
// shell's main window has to exist for the application presenter.
namespace {
class MainWindowShell : public Gui::Adapters::IMainWindow {};
}  // namespace

void IoCFillBuilderSubtitles(Hypodermic::ContainerBuilder&, const CustomizationPtr&) {}
void IoCInitFactoriesSubtitles(const std::shared_ptr<Hypodermic::Container>&) {}
void IoCFillBuilderItems(Hypodermic::ContainerBuilder&) {}
void IoCInitFactoriesItems(const std::shared_ptr<Hypodermic::Container>&) {}
void IoCFillBuilderEditor(Hypodermic::ContainerBuilder&) {}
void IoCInitFactoriesEditor(const std::shared_ptr<Hypodermic::Container>&)
{
    // The one subtitle editing panel, before any editor window asks for it.
    auto* subtitles = Editor::Details::SubtitleEditorPanelProxy::GetInstance();
    // Only a widget application has widgets; a container built without one has no panel.
    if (!subtitles->GetEditingPanel() && qobject_cast<QApplication*>(QCoreApplication::instance()))
        subtitles->SetEditingPanel(std::make_shared<Subtitles::Details::TrackEditorPanel>());
}
void IoCFillBuilderGui(Hypodermic::ContainerBuilder& builder)
{
    // ApplicationPresenter takes an IMainWindow in its constructor, so without this registration
    // it could not be resolved.
    builder.registerType<MainWindowShell>().as<Gui::Adapters::IMainWindow>().singleInstance();
}
void IoCInitFactoriesGui(const std::shared_ptr<Hypodermic::Container>&) {}
void IoCFillBuilderMediaInfoLoader(Hypodermic::ContainerBuilder&) {}
void IoCInitFactoriesMediaInfoLoader(const std::shared_ptr<Hypodermic::Container>&) {}
void IoCFillBuilderTranscoder(Hypodermic::ContainerBuilder&) {}
void IoCInitFactoriesTranscoder(const std::shared_ptr<Hypodermic::Container>&) {}
void IoCFillBuilderPresets(Hypodermic::ContainerBuilder&) {}
void IoCInitFactoriesPresets(const std::shared_ptr<Hypodermic::Container>&) {}

}  // namespace Tavrin::Converter
