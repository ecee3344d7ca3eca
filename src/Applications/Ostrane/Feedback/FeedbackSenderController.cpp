/*
 * Turns feedback and score requests into calls on the framework sender and reports their end to
 * the observers. The id the sender returns is kept as pending; while it is set, both send methods
 * refuse with NoRequest. The sender's finished handler leads to Impl::Finished, which passes the
 * result on and frees the slot.
 */
#include "src/Applications/Ostrane/Feedback/FeedbackSenderController.h"

#include "App/Application.h"
#include "App/Feedback/FeedbackSender.h"
#include "App/Settings/SettingsStoreInterfaces.h"
#include "Core/EventHandlerList.h"

namespace Tavrin::Converter::Feedback {

namespace {
const int kFeedbackKind = 3;
}

struct FeedbackSenderController::Impl {
    App::Feedback::FeedbackSender* sender = nullptr;
    Core::EventHandlerList<IFeedbackSenderObserver, Core::SyncExecutePolicy> observers;
    QString userId;
    RequestID pending = NoRequest;

    void Finished(qint64 id, bool ok)
    {
        // A finish with another id, or with nothing pending, reaches no observer and leaves the
        // slot as it is.
        if (pending == NoRequest || id != pending)
            return;
        observers.Execute(&IFeedbackSenderObserver::OnSendingFinished, RequestID(id), ok);
        pending = NoRequest;
    }
};

// Creates the sender and delegates to the other constructor, which becomes its parent. Without an
// application instance the user settings manager is passed as null.
FeedbackSenderController::FeedbackSenderController(const QString& userId)
    : FeedbackSenderController(userId, new App::Feedback::FeedbackSender(
                                           App::Application::GetCustomizationManager(), App::Application::GetLinksManager(),
                                           App::Application::GetProductSettingsManager(),
                                           App::Application::Instance()
                                               ? App::Application::Instance()->get<App::IUserSettingsManager>()
                                               : nullptr))
{
}

FeedbackSenderController::FeedbackSenderController(const QString& userId, App::Feedback::FeedbackSender* sender)
    : m_impl(std::make_unique<Impl>())
{
    sender->setParent(this);
    m_impl->sender = sender;
    m_impl->userId = userId;
    // The handler holds a bare pointer to Impl. Impl is destroyed before the QObject base deletes
    // the child sender, so the handler must be cleared in the destructor.
    sender->SetFinishedHandler([impl = m_impl.get()](qint64 id, bool ok) { impl->Finished(id, ok); });
}

FeedbackSenderController::~FeedbackSenderController()
{
    // The sender goes with its parent; nothing it says afterwards may reach the observers.
    m_impl->sender->SetFinishedHandler(nullptr);
}

void FeedbackSenderController::RegisterEventHandler(IFeedbackSenderObserver* observer) { m_impl->observers.Add(observer); }
void FeedbackSenderController::UnregisterEventHandler(IFeedbackSenderObserver* observer) { m_impl->observers.Remove(observer); }

IFeedbackSender::RequestID FeedbackSenderController::SendFeedback(const QString& feedback, const QString& email)
{
    if (m_impl->pending != NoRequest)
        return NoRequest;
    App::Feedback::FeedbackPacket packet;
    packet.email = email;
    packet.message = feedback;
    packet.userId = m_impl->userId;
    packet.kind = kFeedbackKind;
    // If the sender returns NoRequest, nothing is pending and the next call may send at once.
    m_impl->pending = m_impl->sender->SendFeedback(packet);
    return m_impl->pending;
}

IFeedbackSender::RequestID FeedbackSenderController::SendNPS(int score)
{
    if (m_impl->pending != NoRequest)
        return NoRequest;
    m_impl->pending = m_impl->sender->SendNPS(score, QString(), QString(), QString(), {});
    return m_impl->pending;
}

}  // namespace Tavrin::Converter::Feedback
