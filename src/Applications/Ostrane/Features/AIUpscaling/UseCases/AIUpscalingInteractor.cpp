/*
 * Runs the upscaling feature as a set of reactions to events from the window, the button, the
 * media loader, the frame viewer and the upscaling controller. A loaded file becomes the current
 * item; it is then previewed in two steps, the source frame first and the processed frame after
 * it. A change of factor or time starts the preview again, and a start request hands the item to
 * the controller. The close block is set before work begins, and Release lifts it once both the
 * frame viewer and the controller are idle, closing the window if that was asked for meanwhile.
 */
#include "src/Applications/Ostrane/Features/AIUpscaling/UseCases/AIUpscalingInteractor.h"

#include "App/Context/ApplicationContext.h"
#include "App/Lifetime/ILifetimeManager.h"
#include "Transcoder/Runner/JobBuilder.h"
#include "src/Applications/Ostrane/FileStorage/IFileStorage.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/UseCases/IAIUpscalingButtonPresenter.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/UseCases/IAIUpscalingController.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/UseCases/IAIUpscalingMediaInfoController.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/UseCases/IAIUpscalingMessagePresenter.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/UseCases/IAIUpscalingSettingsManager.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/UseCases/IAIUpscalingWindowPresenter.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/UseCases/IFrameViewerController.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Utils/AIUpscalingUtils.h"
#include "src/Applications/Ostrane/Features/Item/Entities/IItem.h"

#include <glog/logging.h>

#include <map>

namespace Tavrin::Converter::AIUpscaling::UseCases {

// One side over its limit is enough; a side exactly at the limit still fits.
bool IsTooBig(std::uint32_t width, std::uint32_t height) { return width > kMaxOutputWidth || height > kMaxOutputHeight; }

// Width decides first: 1921x100 warns, 1920x1080 warns, 1920x1079 does not, and neither does an
// upright 1080x1920.
bool NeedsResolutionWarning(std::uint32_t width, std::uint32_t height) { return width > 1920 || (width == 1920 && height >= 1080); }

using Converter::UseCases::FrameType;
using Converter::UseCases::IFrameViewerController;
using Converter::UseCases::IFrameViewerControllerObserver;

// Impl itself is the observer of its collaborators, which hold its address from the constructor's
// registration until the destructor takes it back.
struct AIUpscalingInteractor::Impl : IAIUpscalingControllerObserver,
                                     IAIUpscalingMediaInfoControllerObserver,
                                     IAIUpscalingWindowPresenterObserver,
                                     IFrameViewerControllerObserver,
                                     IAIUpscalingButtonPresenterObserver {
    // The time the preview is asked for. OnFrameTimeChanged compares against it to drop repeated
    // positions.
    std::int64_t frameTime = 0;
    Entity::ScaleFactor scaleFactor = Entity::ScaleFactor::SCALE_X2;
    // Null while no file is loaded, so handlers that can run in that state test it first.
    std::shared_ptr<Entities::IItem> item;
    // The chosen output folder; when it is empty the result goes beside the source.
    ioPath destination;
    // Holds only the factors whose model was loaded. BuildSettings tries X2 and X4, so X8 uses
    // defaultSettings.
    std::map<Entity::ScaleFactor, std::shared_ptr<Entity::FrameExtractorSettingsAI>> aiSettings;
    std::shared_ptr<Entity::FrameExtractorSettings> defaultSettings;
    Core::EventHandlerList<IAIUpscalingInteractorObserver> observers;
    const App::ITopManager& topManager;
    std::shared_ptr<IFrameViewerController> frameViewer;
    std::shared_ptr<IAIUpscalingMediaInfoController> mediaInfo;
    std::shared_ptr<IAIUpscalingController> controller;
    std::shared_ptr<IAIUpscalingWindowPresenter> window;
    std::shared_ptr<IAIUpscalingButtonPresenter> button;
    std::shared_ptr<IAIUpscalingMessagePresenter> messages;
    std::shared_ptr<IAIUpscalingSettingsManager> settings;
    std::shared_ptr<IFileStorage> fileStorage;
    // Remembers a close that was asked for during work, until Release can carry it out.
    bool closePending = false;
    bool onlyUpscaling = false;
    Environment env;

    explicit Impl(const App::ITopManager& top) : topManager(top) {}

    bool OutputTooBig() const
    {
        const auto out = frameViewer->GetOutputResolution();
        return IsTooBig(out.first, out.second);
    }

    // --- steps -----------------------------------------------------------------------

    void AddAISettings(Entity::ScaleFactor factor, bool& ok)
    {
        // An empty model means that loading failed. ok is only ever lowered here, so the caller
        // can pass the same flag through several calls.
        const std::string model = env.loadModel(factor);
        if (model.empty()) {
            LOG(WARNING) << "Not load AIModel with scaleFactor: " << Entity::ScaleFactorToInt(factor);
            ok = false;
            return;
        }
        aiSettings[factor] = std::make_shared<Entity::FrameExtractorSettingsAI>(factor, model);
    }

    void BuildSettings()
    {
        // Made before the models are tried, because UpdateScaleFactor uses it without a check and
        // falls back to it for a factor that has no model.
        defaultSettings = std::make_shared<Entity::FrameExtractorSettings>(Proc::ImplNames::FFMPEG, Entity::ScaleFactor::SCALE_X2);
        // At this depth no model is tried: aiSettings stays empty and every factor uses the
        // default settings.
        if (env.appBitDepth() == 1)
            return;
        bool ok = true;
        AddAISettings(Entity::ScaleFactor::SCALE_X2, ok);
        // X4 is tried only after X2 has loaded. If X4 then fails, the X2 entry stays in use and
        // only the other factors fall back.
        if (ok)
            AddAISettings(Entity::ScaleFactor::SCALE_X4, ok);
        if (!ok)
            LOG(WARNING) << "Use default resize implementation: " << defaultSettings->implName;
    }

    void UpdateScaleFactor(Entity::ScaleFactor factor)
    {
        scaleFactor = factor;
        // One default object serves all factors, so its factor is rewritten before it may be
        // chosen.
        defaultSettings->scaleFactor = factor;
        std::shared_ptr<Entity::FrameExtractorSettings> chosen = defaultSettings;
        if (const auto it = aiSettings.find(factor); it != aiSettings.end())
            chosen = it->second;
        frameViewer->SetFrameExtractorSettings(chosen);
        // The effect is taken off before the settings change and put back after, so the swap
        // happens while none is applied.
        controller->RemoveEffect();
        controller->SetFrameExtractorSettings(chosen);
        controller->ApplyEffect();
        window->SetSelectedScaleFactor(factor);
        // DefaultInit gets here after Reset has dropped the item: the factor is then selected, but
        // there is nothing to measure or preview.
        if (!item)
            return;
        const bool tooBig = OutputTooBig();
        window->SetInputResolution(frameViewer->GetInputResolution());
        window->SetOutputResolution(frameViewer->GetOutputResolution());
        PreviewRequest();
        // Shown last, when the resolutions and the view already match the new factor. The file
        // stays loaded, so a smaller factor can still be picked.
        if (tooBig)
            messages->ShowErrorBigSizeMessage();
    }

    void PreviewRequest()
    {
        // While an upscaling runs, the running view with its progress must not be replaced by the
        // preview's state.
        if (!controller->IsProcessing())
            window->SetViewState(Entity::VIEW_FRAMES_NOT_READY);
        // Returns before the close block is set: no frame is requested, so no OnFrameDone would
        // come to lift it.
        if (OutputTooBig()) {
            window->ClearOutputFrame();
            window->SetViewState(Entity::VIEW_TOO_BIG);
            return;
        }
        window->SetCloseBlock(true);
        // Only the source frame is asked for here; OnFrameDone shows it and then asks for the
        // processed one.
        frameViewer->RequestFrame(frameTime, Converter::UseCases::FRAME_SOURCE);
        window->StartProgressAnimation();
    }

    void Release()
    {
        // A preview and an upscaling can overlap, so the end of one must not lift the block that
        // the other still needs.
        if (!frameViewer->IsBusy() && !controller->IsProcessing()) {
            messages->HideHoldingMessage();
            window->SetCloseBlock(false);
            if (closePending) {
                // Cleared before Close, whose events come back into this object, so that the
                // request is carried out once. The block has to be off by now too, or closeEvent
                // would refuse.
                closePending = false;
                window->Close();
            }
        }
    }

    void Reset()
    {
        // Dropped before DefaultInit, so that its call to UpdateScaleFactor stops early and
        // requests no preview for the old file.
        item.reset();
        frameViewer->Reset();
        controller->Reset();
        DefaultInit();
    }

    void DefaultInit()
    {
        // Read back from the window rather than cleared, so the folder selected there still counts
        // for the next file.
        destination = window->GetSelectedDestinationDirectory();
        window->ShowBigResolutionWarning(false);
        UpdateScaleFactor(Entity::ScaleFactor::SCALE_X2);
        frameTime = 0;
        const ioPath folder = settings->GetAddFilePath();
        if (!folder.empty())
            window->SetInputFileDir(folder);
    }

    // "Upscale_<name>.<ext>" in the chosen folder (made when missing), else beside the
    // source; an existing file there is never replaced: a free name beside it is taken.
    void UpdateDestinationPath()
    {
        const ioPath name = ioPath("Upscale_" + item->GetInputNameWithoutExtension() + "." + item->GetOutputExtension());
        ioPath folder;
        if (!destination.empty()) {
            if (!Utils::IsExistsDirectory(destination))
                Utils::CreateDirectory(destination);
            // Checked again because creating the folder may have failed; the source's folder is
            // then used instead.
            if (Utils::IsExistsDirectory(destination))
                folder = destination;
        }
        if (folder.empty())
            folder = item->GetSourcePath().parent_path();
        item->SetFullDestinationPath(Runner::FreeOutputPath(folder / name, false, {item->GetSourcePath()}));
    }

    // --- the button --------------------------------------------------------------------

    void OnClicked() override
    {
        // Opening through the button starts from the empty state and drops a file left from
        // before.
        Reset();
        window->SetViewState(Entity::VIEW_EMPTY);
        window->Show();
    }

    // --- the window --------------------------------------------------------------------

    void OnAddFile(const ioPath& path) override
    {
        // Adding the file that is already loaded changes nothing, so its factor and position are
        // kept.
        if (item && item->GetSourcePath() == path)
            return;
        mediaInfo->SetPath(path);
        // The outcome arrives in OnSuccessLoadFile or OnErrorLoadFile. Until a load succeeds the
        // previous item stays current.
        mediaInfo->LoadFile();
    }

    void OnFrameTimeChanged(std::int64_t time) override
    {
        // Audio and pictures have no frames to move between, and an unchanged time would only
        // repeat the same preview.
        if (!item || item->IsAudioOrImage() || time == frameTime)
            return;
        frameTime = time;
        PreviewRequest();
    }

    void OnX2UpscaleRequested() override { UpdateScaleFactor(Entity::ScaleFactor::SCALE_X2); }
    void OnX4UpscaleRequested() override { UpdateScaleFactor(Entity::ScaleFactor::SCALE_X4); }
    void OnX8UpscaleRequested() override { UpdateScaleFactor(Entity::ScaleFactor::SCALE_X8); }
    void OnChangeOutputDirectoryRequested(const ioPath& path) override { destination = path; }

    void OnUpscaleStartRequested() override
    {
        if (!item)
            return;
        // The path has to be on the item before the start, and it is worked out anew each time so
        // that a folder changed since the last run counts. The block set next is lifted by Release
        // from the success, error or abort handler.
        UpdateDestinationPath();
        window->SetCloseBlock(true);
        controller->UpscalingStart();
    }

    void OnUpscaleStopRequested() override
    {
        // Stopping is not finished when this returns: the message stays until Release hides it,
        // normally from OnUpscalingAbortedCompleted.
        messages->ShowHoldingMessage();
        controller->UpscalingAbort();
    }

    void OnDeleteClicked() override
    {
        Reset();
        window->SetViewState(Entity::VIEW_EMPTY);
    }

    void OnShowWindow() override {}

    void OnCloseWindowRequested() override
    {
        // Both states are read before either task is stopped, so stopping the first cannot affect
        // the decision about the second.
        const bool busy = frameViewer->IsBusy(), processing = controller->IsProcessing();
        if (!busy && !processing)
            return;
        closePending = true;
        messages->ShowHoldingMessage();
        if (busy)
            frameViewer->Reset();
        if (processing)
            controller->UpscalingAbort();
    }

    void OnCloseWindow() override
    {
        item.reset();
        frameViewer->Reset();
        controller->Reset();
        // In this mode the window is the whole application, so closing it ends the program;
        // otherwise only the file is let go.
        if (onlyUpscaling)
            env.quit();
    }

    // --- the media information ---------------------------------------------------------

    void OnSuccessLoadFile(const std::shared_ptr<Entities::IItem>& loaded) override
    {
        item = loaded;
        const ioPath folder = item->GetSourcePath().parent_path();
        // Remembers the source's folder for the next start, and writes the setting only when it
        // has changed.
        if (folder.exists() && folder != settings->GetAddFilePath())
            settings->SetAddFilePath(folder);
        controller->SetCurrentItem(item);
        controller->ApplyEffect();
        frameViewer->SetItem(item);
        frameViewer->SetFrameMode(1);
        // The output size comes from the frame viewer, so SetItem has to come before this test.
        // Unlike a change of factor, which keeps the file, a new file that is too big is dropped
        // and the window returns to the drop area.
        if (OutputTooBig()) {
            messages->ShowErrorBigSizeMessage();
            Reset();
            window->SetViewState(Entity::VIEW_EMPTY);
            return;
        }
        window->SetTimeBounds(0, item->GetDestinationDuration(false));
        const auto input = frameViewer->GetInputResolution();
        window->SetInputResolution(input);
        window->SetOutputResolution(frameViewer->GetOutputResolution());
        window->SetViewState(Entity::VIEW_LOADED);
        if (NeedsResolutionWarning(input.first, input.second))
            window->ShowBigResolutionWarning(true);
        window->SetPlaybackPosition(0);
        PreviewRequest();
    }

    void OnErrorLoadFile(Error) override { messages->ShowErrorLoadFileMessage(); }

    // --- preview frames ----------------------------------------------------------------

    void OnFrameDone(const QImage& image, FrameType type, std::int64_t) override
    {
        if (type == Converter::UseCases::FRAME_PROCESSED) {
            // A processed frame that arrives during an upscaling is ignored, as it would switch
            // the window from the running view back to the loaded one.
            if (!controller->IsProcessing()) {
                window->SetOutputFrame(image);
                window->StopProgressAnimation();
                window->SetViewState(Entity::VIEW_LOADED);
            }
        } else {
            window->SetInputFrame(image);
            // Uses the current frameTime, not the time of the frame just delivered, so the second
            // step follows the latest position.
            frameViewer->RequestFrame(frameTime, Converter::UseCases::FRAME_PROCESSED);
        }
        // After a source frame the next request is already out, so the block is lifted only if the
        // viewer reports that it is idle.
        Release();
    }

    // --- the upscaling -----------------------------------------------------------------

    void OnUpscalingStarted() override { window->SetViewState(Entity::VIEW_RUNNING); }

    void OnTotalProgressChanged(const Entity::Progress& progress) override { window->SetUpscalingProgress(progress); }

    void OnUpscalingSuccessCompleted() override
    {
        // Read first, because Reset drops the item that knows the path.
        const ioPath output = item ? item->GetFullDestinationPath() : ioPath();
        Reset();
        window->SetViewState(Entity::VIEW_EMPTY);
        // Starts as true so that without an output path no completion message appears; otherwise
        // the result of reveal decides.
        bool shown = true;
        if (!output.empty()) {
            shown = env.reveal(output);
            if (fileStorage)
                fileStorage->ExportFiles({output});
        }
        Release();
        // The window is empty again: without a file manager to show the result, nothing
        // else would tell the user that it is done and where it went.
        if (!shown)
            messages->ShowUpscalingCompletedMessage(output);
    }

    void OnUpscalingError() override
    {
        messages->ShowErrorUpscaleMessage();
        // The file stays loaded after a failure, so another start can follow without adding it
        // again.
        window->SetViewState(Entity::VIEW_LOADED);
        Release();
    }

    void OnUpscalingAbortedCompleted() override
    {
        window->SetViewState(Entity::VIEW_LOADED);
        Release();
    }
};

AIUpscalingInteractor::AIUpscalingInteractor(const App::ITopManager& topManager, std::shared_ptr<IFrameViewerController> frameViewer,
                                             std::shared_ptr<IAIUpscalingMediaInfoController> mediaInfo,
                                             std::shared_ptr<IAIUpscalingController> controller,
                                             std::shared_ptr<IAIUpscalingWindowPresenter> window,
                                             std::shared_ptr<IAIUpscalingButtonPresenter> button,
                                             std::shared_ptr<IAIUpscalingMessagePresenter> messages,
                                             std::shared_ptr<IAIUpscalingSettingsManager> settings,
                                             std::shared_ptr<IFileStorage> fileStorage, bool onlyUpscaling, Environment environment)
    : m_impl(MakePropagateConst<Impl>(topManager))
{
    Impl& impl = *m_impl;
    impl.frameViewer = std::move(frameViewer);
    impl.mediaInfo = std::move(mediaInfo);
    impl.controller = std::move(controller);
    impl.window = std::move(window);
    impl.button = std::move(button);
    impl.messages = std::move(messages);
    impl.settings = std::move(settings);
    impl.fileStorage = std::move(fileStorage);
    impl.onlyUpscaling = onlyUpscaling;
    impl.env = std::move(environment);
    // Only functions left empty are filled in, so a caller can replace one of them and keep the
    // defaults for the rest.
    if (!impl.env.loadModel)
        impl.env.loadModel = [](Entity::ScaleFactor f) { return Utils::LoadAIModel(f); };
    if (!impl.env.appBitDepth)
        impl.env.appBitDepth = [] { return Utils::GetAppBitDepth(); };
    if (!impl.env.reveal)
        impl.env.reveal = [](const ioPath& p) { return Utils::ExploreFile({p}); };
    if (!impl.env.quit)
        impl.env.quit = [&top = impl.topManager] {
            // The lifetime manager is looked up when quitting, not at construction, and without
            // one the call does nothing.
            if (const auto lifetime = top.get<App::ILifetimeManager>())
                lifetime->tryToQuit();
        };

    // Registration waits until the pointers and environment functions are in place, because the
    // handlers use them without checks.
    impl.controller->RegisterEventHandler(&impl);
    impl.window->RegisterEventHandler(&impl);
    impl.frameViewer->RegisterEventHandler(&impl);
    impl.mediaInfo->RegisterEventHandler(&impl);
    if (impl.button)
        impl.button->RegisterEventHandler(&impl);

    impl.window->SetGroups(impl.mediaInfo->GetFormatGroups());
    impl.window->SetFormatExtensionListFunctor(impl.mediaInfo->GetFormatExtensionListFunctor());
    impl.window->SetFormatExtensionTipFunctor(impl.mediaInfo->GetFormatExtensionTipFunctor());
    impl.window->SetTranslateFunctor(impl.mediaInfo->GetTranslateFunctor());
    impl.BuildSettings();
}

AIUpscalingInteractor::~AIUpscalingInteractor()
{
    Impl& impl = *m_impl;
    // The collaborators are shared and can outlive this object, so each must forget Impl's address
    // before it is destroyed.
    impl.controller->UnregisterEventHandler(&impl);
    impl.window->UnregisterEventHandler(&impl);
    impl.frameViewer->UnregisterEventHandler(&impl);
    impl.mediaInfo->UnregisterEventHandler(&impl);
    if (impl.button)
        impl.button->UnregisterEventHandler(&impl);
}

void AIUpscalingInteractor::RegisterEventHandler(IAIUpscalingInteractorObserver* observer) { m_impl->observers.Add(observer); }
void AIUpscalingInteractor::UnregisterEventHandler(IAIUpscalingInteractorObserver* observer) { m_impl->observers.Remove(observer); }

// Needed before the first show when no button click does the same reset.
void AIUpscalingInteractor::InitByDefault() { m_impl->Reset(); }

void AIUpscalingInteractor::ShowMainWindow()
{
    m_impl->window->SetViewState(Entity::VIEW_EMPTY);
    m_impl->window->Show();
}

}  // namespace Tavrin::Converter::AIUpscaling::UseCases
