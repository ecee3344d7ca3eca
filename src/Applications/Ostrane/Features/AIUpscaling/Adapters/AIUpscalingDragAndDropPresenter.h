/*
 * Declares a presenter that stands between a drop area and its own observers, implementing the
 * presenter interface towards one side and the area's observer interface towards the other.
 * Setters fill in what the dialog needs, and clicks on the area use it later.
 */
#pragma once
// Files dropped on the drop area or picked in the open-file dialog become OnAddFile.
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/IAIUpscalingDragAndDropArea.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/IAIUpscalingDragAndDropPresenter.h"

#include <functional>
#include <memory>

namespace Tavrin::Converter::AIUpscaling::Adapters {

// The area is given a raw pointer to this object from constructor to destructor.
class AIUpscalingDragAndDropPresenter : public IAIUpscalingDragAndDropPresenter, public IAIUpscalingDragAndDropAreaObserver {
public:
    // The dialog: groups, start folder and functors in, the chosen path (or empty) out.
    using OpenDialog = std::function<QString(const std::vector<std::string>&, const QString&, const Utils::FormatExtensionListFunctor&,
                                             const Utils::FormatExtensionTipFunctor&, const Utils::TranslateFunctor&)>;

    // An empty dialog selects Utils::OpenFiles, and a null area is accepted.
    explicit AIUpscalingDragAndDropPresenter(std::shared_ptr<IAIUpscalingDragAndDropArea> area, OpenDialog dialog = {});
    ~AIUpscalingDragAndDropPresenter() override;

    void RegisterEventHandler(IAIUpscalingDragAndDropPresenterObserver* observer) override;
    void UnregisterEventHandler(IAIUpscalingDragAndDropPresenterObserver* observer) override;
    void SetGroups(const std::vector<std::string>& groups) override;
    void SetTranslateFunctor(const Utils::TranslateFunctor& functor) override;
    void SetFormatExtensionListFunctor(const Utils::FormatExtensionListFunctor& functor) override;
    void SetFormatExtensionTipFunctor(const Utils::FormatExtensionTipFunctor& functor) override;
    void SetAddFilePath(const ioPath& folder) override;

    // Called for dropped files and by OnClickedAddFile; the path is passed on unchecked.
    void OnAddFile(const ioPath& path) override;
    void OnClickedAddFile() override;

private:
    Core::EventHandlerList<IAIUpscalingDragAndDropPresenterObserver> m_observers;
    // While this is empty or a functor below is unset, the dialog does not open.
    std::vector<std::string> m_groups;
    Utils::TranslateFunctor m_translate;
    Utils::FormatExtensionListFunctor m_extensions;
    Utils::FormatExtensionTipFunctor m_tips;
    ioPath m_addFilePath;
    // Shared ownership keeps the area alive until the destructor has unregistered.
    std::shared_ptr<IAIUpscalingDragAndDropArea> m_area;
    // Never empty once the constructor has run.
    OpenDialog m_dialog;
};

}  // namespace Tavrin::Converter::AIUpscaling::Adapters
