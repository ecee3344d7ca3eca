#pragma once
// Drives the loading overlay from the model's events: a run starts when a list of other
// than one file is added while the overlay is hidden, files added while it shows join the
// run, and the run ends at the first status without both "has items" and "loading".
//
// GUI thread: the model reaches it only through its GUI adapter.
#include "Core/EventHandlerList.h"
#include "Transcoder/ITranscoderModelEvent.h"
#include "Transcoder/TranscoderModelEventGUIAdapter.h"

#include "Util/PacedCall.h"

#include <cstdint>
#include <optional>

namespace Tavrin {
class TranscoderModel;
}

namespace Tavrin::Converter {

class FilePreloadingWidget;

class FilePreloadingController : public virtual ITranscoderModelEvent {
public:
    // The widget and the model must outlive the controller.
    FilePreloadingController(FilePreloadingWidget& widget, TranscoderModel& model);
    ~FilePreloadingController() override;
    FilePreloadingController(const FilePreloadingController&) = delete;
    FilePreloadingController& operator=(const FilePreloadingController&) = delete;

    void SetPreloaderVisible(bool visible);

    void OnModelStatusChanged(std::uint32_t status) override;
    void OnItemAdded(std::uint32_t uid) override;
    void OnItemListAdded(const std::vector<std::uint32_t>& uids) override;
    void OnItemChanged(std::uint32_t uid) override;
    void OnItemRemoved(std::uint32_t uid) override;
    void OnItemListRemoved(const std::vector<std::uint32_t>& uids) override;
    void OnAllTranscodingCompleted(bool, const std::vector<ioPath>&) override {}
    void OnAllTranscodingAborted(const std::vector<ioPath>&) override {}

private:
    bool Visible() const;
    void ExtendRun(int count);
    void ShowCounter();

    FilePreloadingWidget& m_widget;
    TranscoderModel& m_model;
    // Before the adapter and the registration, so that it outlives every call they make.
    Util::PacedCall m_paced;
    TranscoderModelEventGUIAdapter m_adapter;
    std::optional<Core::ScopedEventRegistration<TranscoderModel, ITranscoderModelEvent>> m_registration;
    std::int32_t m_pendingCount = 0;  // the added files this run covers
};

}  // namespace Tavrin::Converter
