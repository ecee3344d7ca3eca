/*
 * Turns a feedback message or a survey score into form fields and posts them without blocking the
 * caller. Both send methods look up their target and hand a field map to Post, which numbers the
 * request, checks the target and starts the upload. A refused target and a completed reply both
 * end in Finish, which passes the result to the handler. Replies still running are kept in a map
 * so that the destructor can stop them.
 */
#include "App/Feedback/FeedbackSender.h"

#include "App/Customization/ICustomizationManager.h"
#include "App/Links/ILinksManager.h"

#include <QHostAddress>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <glog/logging.h>

namespace Tavrin::App::Feedback {

FeedbackSender::FeedbackSender(std::shared_ptr<ICustomizationManager> customization, std::shared_ptr<ILinksManager> links,
                               std::shared_ptr<ISettingsManager> productSettings, std::shared_ptr<ISettingsManager> userSettings,
                               QObject* parent, int timeoutMs)
    : QObject(parent), m_customization(std::move(customization)), m_links(std::move(links)),
      m_productSettings(std::move(productSettings)), m_userSettings(std::move(userSettings)), m_timeoutMs(timeoutMs)
{
}

FeedbackSender::~FeedbackSender()
{
    // Disconnecting comes first because abort() emits finished: the lambda set in Post would then
    // erase from m_replies during this loop and call the handler from a dying object.
    for (const auto& entry : m_replies) {
        entry.second->disconnect(this);
        entry.second->abort();
        entry.second->deleteLater();
    }
}

bool FeedbackSender::IsAllowedTarget(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    // QHostAddress parses only numeric addresses, so a loopback number passes over plain http,
    // while the name localhost gives a null address and is refused.
    const QHostAddress host(url.host());
    return url.scheme() == QLatin1String("http") && !host.isNull() && host.isLoopback();
}

void FeedbackSender::FinishLater(qint64 id, bool ok)
{
    // The zero timer fires from the event loop, after the caller has got its id. With this as
    // context, it is dropped if the sender is destroyed first.
    QTimer::singleShot(0, this, [this, id, ok] { Finish(id, ok); });
}

void FeedbackSender::Finish(qint64 id, bool ok)
{
    if (m_finished)
        m_finished(id, ok);
}

qint64 FeedbackSender::SendFeedback(const FeedbackPacket& packet)
{
    // A missing links manager gives an empty URL, which Post reports as a failed request.
    const QUrl target(m_links ? m_links->GetUrl(FEEDBACK_URL_POST) : QString());
    QMap<QString, QString> fields{{"email", packet.email},     {"name", packet.name},     {"message", packet.message},
                                  {"subject", packet.subject}, {"user_id", packet.userId}, {"attachment", packet.attachment},
                                  {"kind", QString::number(packet.kind)}};
    return Post(target, fields);
}

qint64 FeedbackSender::SendNPS(int score, const QString& email, const QString& comment, const QString& name,
                               const QMap<QString, QString>& extra)
{
    const QUrl target(m_links ? m_links->GetUrl(NPS_URL_POST) : QString());
    // Starting from extra lets the inserts below win when it uses one of their names.
    QMap<QString, QString> fields = extra;
    // The score is clamped to 0..10: 12 is sent as 10 and -3 as 0.
    fields.insert("nps", QString::number(score < 0 ? 0 : (score > 10 ? 10 : score)));
    fields.insert("email", email);
    fields.insert("comment", comment);
    fields.insert("name", name);
    return Post(target, fields);
}

qint64 FeedbackSender::Post(const QUrl& target, const QMap<QString, QString>& fields)
{
    const qint64 id = ++m_lastId;
    if (!IsAllowedTarget(target)) {
        LOG(INFO) << "No https address configured for feedback; nothing sent";
        FinishLater(id, false);
        return id;
    }
    // The multipart picks its own boundary; the values are part bodies, never part of a header.
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    const auto add = [form](const QString& name, const QByteArray& value) {
        QHttpPart part;
        // Names from extra reach this header, so they are percent-encoded: a quote or line break
        // in one would otherwise end the header early.
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"").arg(QString::fromLatin1(QUrl::toPercentEncoding(name))));
        part.setBody(value);
        form->append(part);
    };
    if (m_customization) {
        add("product", QByteArray::fromStdString(m_customization->GetProductId()));
        add("version", QByteArray::fromStdString(m_customization->GetProductFullVersion()));
    }
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        // Numbers arrive here as text, so a score or kind of 0 is "0" and is still sent.
        if (!it.value().isEmpty())
            add(it.key(), it.value().toUtf8());
    }
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(target);
    // A stalled transfer is aborted after this time and arrives as finished with an error.
    request.setTransferTimeout(m_timeoutMs);
    QNetworkReply* reply = m_network->post(request, form);
    // The reply reads the form while uploading, so the form must live as long as the reply and is
    // deleted with it.
    form->setParent(reply);
    m_replies[id] = reply;
    connect(reply, &QNetworkReply::finished, this, [this, id, reply] {
        // The entry goes before the reply is deleted, so the destructor never meets a dead
        // pointer.
        m_replies.erase(id);
        const bool ok = reply->error() == QNetworkReply::NoError;
        if (!ok)
            LOG(WARNING) << "Feedback post failed: " << reply->errorString().toStdString();
        reply->deleteLater();
        Finish(id, ok);
    });
    return id;
}

}  // namespace Tavrin::App::Feedback
