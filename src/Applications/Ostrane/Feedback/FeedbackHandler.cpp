/*
 * Watches the transcoder's events and picks the moment for a feedback prompt. The events come in
 * through an adapter, and counters of finished batches and of errors decide which of three
 * triggers may fire. The triggers pass through Offer, which checks the stored error total and sets
 * m_shown, the flag that blocks the later ones.
 */
#include "src/Applications/Ostrane/Feedback/FeedbackHandler.h"

#include "App/Application.h"
#include "App/NagScreen/IManager.h"
#include "App/Settings/ISettingsManager.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/TranscoderModel.h"
#include "Transcoder/TranscoderModelEventGUIAdapter.h"
#include "src/Applications/Ostrane/Constants.h"

namespace Tavrin {

namespace {
const std::int64_t kLongItemUs = 300000000;
const int kMaxErrors = 3;
}  // namespace

const std::string FeedbackHandler::TOTAL_COUNT_OF_ERRORS = "Usage/total_count_of_errors";

FeedbackHandler::FeedbackHandler(TranscoderModel& model)
    : FeedbackHandler(model, model, App::Application::GetSettingsManager(), App::Application::GetNagScreenManager())
{
}

FeedbackHandler::FeedbackHandler(IDataItemSource& items, Core::EventPublisher<ITranscoderModelEvent>& publisher,
                                 std::shared_ptr<App::ISettingsManager> settings,
                                 std::shared_ptr<App::NagScreen::IManager> nags)
    : m_items(items), m_publisher(publisher), m_settings(std::move(settings)), m_nags(std::move(nags)),
      m_adapter(std::make_unique<TranscoderModelEventGUIAdapter>(*this))
{
    m_publisher.RegisterEventHandler(m_adapter.get());
}

// The adapter is what was registered, so it is taken off before the members, the adapter among
// them, are destroyed. The publisher must outlive this object.
FeedbackHandler::~FeedbackHandler() { m_publisher.UnregisterEventHandler(m_adapter.get()); }

int FeedbackHandler::StoredErrors() const { return m_settings ? m_settings->GetInt(TOTAL_COUNT_OF_ERRORS, 0) : 0; }

bool FeedbackHandler::isAcceptableCountOfTotalErrors() const { return StoredErrors() <= kMaxErrors; }

void FeedbackHandler::Offer(const QString& trigger)
{
    // A stored total of 3 still lets the prompt through; 4 stops it.
    if (StoredErrors() > kMaxErrors)
        return;
    // Set before the call, so that an event arriving while the screen is up can't offer a second
    // one.
    m_shown = true;
    if (m_nags)
        m_nags->show(trigger);
}

void FeedbackHandler::OnItemChanged(std::uint32_t uid)
{
    const std::shared_ptr<DataItem> item = m_items.GetItemByUid(uid);
    if (!item)
        return;
    const DataItemStatus status = item->GetStatus();
    // One finished batch means that the second is now running. A duration equal to the limit
    // doesn't count as long.
    if (status == DataItemStatusConverting && !m_shown && m_finishedBatches == 1 &&
        item->GetDestinationDuration(true) > kLongItemUs)
        Offer(App::NagScreen::FirstChanceFeedback);
    if (status == DataItemStatusConversionError) {
        const int total = StoredErrors();
        // Counts this run alone, and also works without settings; the stored total goes on across
        // runs.
        ++m_runErrors;
        if (m_settings)
            m_settings->SetInt(TOTAL_COUNT_OF_ERRORS, total + 1);
    }
}

void FeedbackHandler::OnAllTranscodingCompleted(bool, const std::vector<ioPath>&)
{
    // The success flag is ignored, so a batch with failures counts too. An aborted one doesn't get
    // here.
    ++m_finishedBatches;
    if (!m_shown && m_finishedBatches == 2)
        Offer(App::NagScreen::SecondChanceFeedback);
}

bool FeedbackHandler::ShowFeedBackDialogOnQuit()
{
    if (m_shown || m_runErrors > 0)
        return false;
    Offer(App::NagScreen::ThirdChanceFeedback);
    return true;
}

}  // namespace Tavrin
