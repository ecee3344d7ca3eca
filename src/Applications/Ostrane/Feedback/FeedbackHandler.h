#pragma once
// Offers a feedback screen at most once a run: while a long item converts in the second
// batch, after the second batch, or on quitting a run without errors. Conversion errors
// are counted across runs; past three, no screen is offered. Built ready for a caller;
// nothing creates it now. Model events arrive on the GUI thread.
#include "Transcoder/ITranscoderModelEvent.h"

#include <memory>
#include <string>

class QString;
class TranscoderModelEventGUIAdapter;

namespace Tavrin {
class IDataItemSource;
class TranscoderModel;
namespace App {
class ISettingsManager;
namespace NagScreen {
class IManager;
}
}  // namespace App
namespace Core {
template <class Observer>
class EventPublisher;
}

class FeedbackHandler : public virtual ITranscoderModelEvent {
public:
    static const std::string TOTAL_COUNT_OF_ERRORS;

    explicit FeedbackHandler(TranscoderModel& model);
    FeedbackHandler(IDataItemSource& items, Core::EventPublisher<ITranscoderModelEvent>& publisher,
                    std::shared_ptr<App::ISettingsManager> settings, std::shared_ptr<App::NagScreen::IManager> nags);
    ~FeedbackHandler() override;

    void OnModelStatusChanged(std::uint32_t) override {}
    void OnItemAdded(std::uint32_t) override {}
    void OnItemListAdded(const std::vector<std::uint32_t>&) override {}
    void OnItemChanged(std::uint32_t uid) override;
    void OnItemRemoved(std::uint32_t) override {}
    void OnAllTranscodingCompleted(bool success, const std::vector<ioPath>& outputs) override;
    void OnAllTranscodingAborted(const std::vector<ioPath>&) override {}

    bool ShowFeedBackDialogOnQuit();
    bool isAcceptableCountOfTotalErrors() const;
    bool WasPromptShown() const { return m_shown; }

private:
    void Offer(const QString& trigger);
    int StoredErrors() const;

    IDataItemSource& m_items;
    Core::EventPublisher<ITranscoderModelEvent>& m_publisher;
    std::shared_ptr<App::ISettingsManager> m_settings;
    std::shared_ptr<App::NagScreen::IManager> m_nags;
    std::unique_ptr<TranscoderModelEventGUIAdapter> m_adapter;
    int m_runErrors = 0;
    int m_finishedBatches = 0;
    bool m_shown = false;
};

}  // namespace Tavrin
