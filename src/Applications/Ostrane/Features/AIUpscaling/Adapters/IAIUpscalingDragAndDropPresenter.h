/*
 * Keeps file picking behind one interface: paths come out through a single observer call, while
 * the groups, functors and start folder are pushed in through setters.
 */
#pragma once
// Dropped and picked files as OnAddFile; owns the open-file dialog's filters.
#include "Core/EventHandlerList.h"
#include "Core/ioPath.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Utils/AIUpscalingUtils.h"

namespace Tavrin::Converter::AIUpscaling::Adapters {

class IAIUpscalingDragAndDropPresenterObserver {
public:
    // Carries one path a call, so several files have to be reported one by one.
    virtual void OnAddFile(const ioPath& path) = 0;
    virtual ~IAIUpscalingDragAndDropPresenterObserver() = default;
};

class IAIUpscalingDragAndDropPresenter : public Core::EventPublisher<IAIUpscalingDragAndDropPresenterObserver> {
public:
    virtual void SetGroups(const std::vector<std::string>& groups) = 0;
    // The functors come from outside, so implementations need no translation or format tables of
    // their own.
    virtual void SetTranslateFunctor(const Utils::TranslateFunctor& functor) = 0;
    virtual void SetFormatExtensionListFunctor(const Utils::FormatExtensionListFunctor& functor) = 0;
    virtual void SetFormatExtensionTipFunctor(const Utils::FormatExtensionTipFunctor& functor) = 0;
    // The folder the dialog opens in.
    virtual void SetAddFilePath(const ioPath& folder) = 0;
};

}  // namespace Tavrin::Converter::AIUpscaling::Adapters
