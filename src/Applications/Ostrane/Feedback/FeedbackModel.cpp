/*
 * Holds the feedback entries behind a private Impl and notifies registered observers of changes.
 * Each setter drops a value equal to the stored one, and otherwise stores it before notifying, so
 * an observer that reads the model back gets the new value. Setting that same value again from an
 * observer causes no further call.
 */
#include "src/Applications/Ostrane/Feedback/FeedbackModel.h"

#include "Core/EventHandlerList.h"

#include <algorithm>

namespace Tavrin::Converter::Feedback {

namespace {
const int kMaxFeedbackBytes = 1300;
}

struct FeedbackModel::Impl {
    QString email;
    QString feedback;
    int nps = -1;
    Core::EventHandlerList<IFeedbackModelObserver, Core::SyncExecutePolicy> observers;
};

FeedbackModel::FeedbackModel() : m_impl(std::make_unique<Impl>()) {}
FeedbackModel::~FeedbackModel() = default;

QString FeedbackModel::GetUserEmail() const { return m_impl->email; }

void FeedbackModel::SetUserEmail(const QString& email)
{
    if (email == m_impl->email)
        return;
    m_impl->email = email;
    m_impl->observers.Execute(&IFeedbackModelObserver::OnUserEmailChanged);
}

QString FeedbackModel::GetFeedback() const { return m_impl->feedback; }

void FeedbackModel::SetFeedback(const QString& feedback)
{
    // The limit counts UTF-8 bytes, not characters: 650 two-byte letters make 1300 and are taken;
    // with 651 the old text stays.
    if (feedback.toUtf8().size() > kMaxFeedbackBytes || feedback == m_impl->feedback)
        return;
    m_impl->feedback = feedback;
    m_impl->observers.Execute(&IFeedbackModelObserver::OnFeedbackChanged);
}

int FeedbackModel::GetMaxFeedbackLength() const { return kMaxFeedbackBytes; }

int FeedbackModel::GetNPS() const { return m_impl->nps; }

void FeedbackModel::SetNPS(int score)
{
    // Clamped before the comparison: 12 after 10 is no change, and -1 becomes 0, so a score once
    // set never returns to unset.
    score = std::clamp(score, 0, 10);
    if (score == m_impl->nps)
        return;
    m_impl->nps = score;
    m_impl->observers.Execute(&IFeedbackModelObserver::OnNPSChanged);
}

void FeedbackModel::RegisterEventHandler(IFeedbackModelObserver* observer) { m_impl->observers.Add(observer); }
void FeedbackModel::UnregisterEventHandler(IFeedbackModelObserver* observer) { m_impl->observers.Remove(observer); }

}  // namespace Tavrin::Converter::Feedback
