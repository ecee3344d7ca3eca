#include "src/Applications/Ostrane/FilePreloading/FilePreloadingController.h"

#include "Transcoder/TranscoderModel.h"
#include "src/Applications/Ostrane/FilePreloading/FilePreloadingWidget.h"

#include <algorithm>

namespace Tavrin::Converter {
namespace {

constexpr std::uint32_t kRunFlags = TranscoderModel::StatusHasItems | TranscoderModel::StatusLoading;
// Loaded files move the counter at most this often: each showing lays its rich text out and
// repaints the rows under the overlay, several milliseconds a time with 10,000 files coming in.
constexpr int kLeastGapMs = 50;

}  // namespace

FilePreloadingController::FilePreloadingController(FilePreloadingWidget& widget, TranscoderModel& model)
    : m_widget(widget),
      m_model(model),
      m_paced(std::chrono::milliseconds(kLeastGapMs), [this] {
          if (Visible())
              ShowCounter();
      }, nullptr),
      m_adapter(*this)
{
    m_registration.emplace(model, &m_adapter);
}

// The registration goes first (members go in reverse order), then the adapter with the
// calls it still holds.
FilePreloadingController::~FilePreloadingController() = default;

void FilePreloadingController::SetPreloaderVisible(bool visible) { m_widget.setVisible(visible); }

// Hidden by the controller, not by a hidden window: the run goes on while the window is
// minimised or not shown yet.
bool FilePreloadingController::Visible() const { return !m_widget.isHidden(); }

void FilePreloadingController::ExtendRun(int count)
{
    m_pendingCount = std::max(0, m_pendingCount + count);
    m_widget.SetProgressRange(0, m_pendingCount);
}

void FilePreloadingController::OnItemListAdded(const std::vector<std::uint32_t>& uids)
{
    const bool visible = Visible();
    if (uids.size() == 1 && !visible)
        return;
    ExtendRun(static_cast<int>(uids.size()));
    if (!visible)
        SetPreloaderVisible(true);
    ShowCounter();
}

void FilePreloadingController::OnItemAdded(std::uint32_t)
{
    if (!Visible())
        return;
    ExtendRun(1);
    ShowCounter();
}

void FilePreloadingController::OnItemRemoved(std::uint32_t)
{
    if (m_pendingCount <= 0)
        return;
    ExtendRun(-1);
    ShowCounter();
}

void FilePreloadingController::OnItemListRemoved(const std::vector<std::uint32_t>& uids)
{
    if (m_pendingCount <= 0)
        return;
    ExtendRun(-static_cast<int>(uids.size()));
    ShowCounter();
}

// The model reports its status only when the flags change, which they do not from one
// loaded file to the next; each loaded file is reported as changed.
void FilePreloadingController::OnItemChanged(std::uint32_t)
{
    // The latest count is always shown, at most kLeastGapMs after the change.
    if (Visible())
        m_paced.Request();
}

void FilePreloadingController::OnModelStatusChanged(std::uint32_t status)
{
    if ((status & kRunFlags) != kRunFlags) {
        SetPreloaderVisible(false);
        m_widget.SetProgressValue(0);
        m_pendingCount = 0;
        return;
    }
    ShowCounter();
}

// The number of the file being analysed now: the run's files that are no longer
// analysing, plus one. Counted from the items still analysing, so files that cannot be
// opened and items of a running batch (neither is ready) do not hold the count back or
// take it below one.
void FilePreloadingController::ShowCounter()
{
    if (m_pendingCount <= 0 || (m_model.GetStatus() & kRunFlags) != kRunFlags)
        return;
    const auto analysing = static_cast<std::int64_t>(m_model.GetNotReadyItemCount());
    const std::int64_t current = std::clamp<std::int64_t>(m_pendingCount - analysing + 1, 1, m_pendingCount);
    m_widget.SetProgressValue(static_cast<int>(current));
    m_widget.SetLoadedItemCount(static_cast<unsigned long>(current), static_cast<unsigned long>(m_pendingCount));
    m_paced.Ran();
}

}  // namespace Tavrin::Converter
