/*
 * Posts a survey answer or an e-mail sign-up over HTTP and reports the outcome by a signal. The
 * setters store the user's entries; a send method then checks them, gets its address from the
 * links manager and hands a request builder to one shared posting routine. That routine keeps the
 * running reply, which also marks the object as busy, and records a success under the settings key
 * it was given.
 */
#include "src/Applications/Ostrane/Nags/EmailAndNPSCollector.h"

#include "App/Links/ILinksManager.h"
#include "App/Settings/ISettingsManager.h"

#include <QHostAddress>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>

#include <glog/logging.h>

namespace Tavrin::Converter {

EmailAndNPSCollector::EmailAndNPSCollector(std::shared_ptr<App::ILinksManager> links, std::shared_ptr<App::ISettingsManager> mail,
                                           int timeoutMs, QObject* parent)
    : QObject(parent), m_links(std::move(links)), m_mail(std::move(mail)), m_timeoutMs(timeoutMs)
{
}

EmailAndNPSCollector::~EmailAndNPSCollector()
{
    // Aborting a running reply emits finished at once, so it is disconnected first; otherwise the
    // handler would run and emit Finished from an object being destroyed.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

bool EmailAndNPSCollector::IsBusy() const { return !m_reply.isNull(); }

bool EmailAndNPSCollector::IsAllowedTarget(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    const QHostAddress host(url.host());
    return url.scheme() == QLatin1String("http") && !host.isNull() && host.isLoopback();
}

void EmailAndNPSCollector::Fail()
{
    // Goes through the event loop so that the caller has its return value before Finished arrives;
    // the timer is dropped if the collector is destroyed first.
    QTimer::singleShot(0, this, [this] { emit Finished(false); });
}

bool EmailAndNPSCollector::Post(const QUrl& target,
                                const std::function<QNetworkReply*(QNetworkAccessManager&, const QUrl&)>& send,
                                const char* collectedKey)
{
    // A dropped call emits nothing of its own; the next Finished belongs to the post already
    // running.
    if (m_reply) {
        LOG(WARNING) << "A survey post is still running; this one is dropped";
        return false;
    }
    if (!IsAllowedTarget(target)) {
        LOG(INFO) << "No https address configured for the survey; nothing sent";
        Fail();
        return false;
    }
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    QNetworkReply* reply = send(*m_network, target);
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, collectedKey] {
        // Qt reports HTTP statuses such as 404 as errors too, so they leave the collected flag
        // unset.
        const bool success = reply->error() == QNetworkReply::NoError;
        if (success && m_mail)
            m_mail->SetBool(collectedKey, true);
        if (!success)
            LOG(WARNING) << "Survey post failed: " << reply->errorString().toStdString();
        // Cleared before the signal, so a slot on Finished sees IsBusy() false and can start the
        // next post. The reply is still emitting here, hence deleteLater().
        m_reply = nullptr;
        reply->deleteLater();
        emit Finished(success);
    });
    return true;
}

bool EmailAndNPSCollector::SendUserEmailData()
{
    if (m_email.isEmpty()) {
        Fail();
        return false;
    }
    // Saved before the post, so the entries stay in the settings even when sending fails.
    if (m_mail) {
        m_mail->SetString("UserName", m_name.toStdString());
        m_mail->SetString("UserEmail", m_email.toStdString());
    }
    const QUrl address(m_links ? m_links->GetUrl(COLLECT_EMAIL_URL) : QString());
    // The configured query names the form fields; its {name} and {email} places get the
    // user's entries, percent-encoded so they cannot add fields of their own.
    QUrlQuery fields;
    // With the query n={name} and the name A&B, the body becomes n=A%26B, still one field.
    for (const auto& [key, value] : QUrlQuery(address).queryItems(QUrl::FullyDecoded)) {
        QString filled = value;
        filled.replace(QLatin1String("{name}"), m_name).replace(QLatin1String("{email}"), m_email);
        fields.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(key)), QString::fromLatin1(QUrl::toPercentEncoding(filled)));
    }
    QUrl target = address.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash);
    const QByteArray body = fields.query(QUrl::FullyEncoded).toUtf8();
    return Post(
        target,
        [this, body](QNetworkAccessManager& network, const QUrl& url) {
            QNetworkRequest request(url);
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
            request.setTransferTimeout(m_timeoutMs);
            return network.post(request, body);
        },
        SETTINGS_KEY_EMAIL_COLLECTED);
}

bool EmailAndNPSCollector::SendNPSInfoData()
{
    // -1 means no score was set; SetUserNPS clamps to 0..10, so a set score is not negative.
    if (m_nps < 0) {
        Fail();
        return false;
    }
    const QUrl target(m_links ? m_links->GetUrl(NPS_URL_POST) : QString());
    return Post(
        target,
        [this](QNetworkAccessManager& network, const QUrl& url) {
            // The boundary is chosen by the multipart, unguessable and checked against nothing
            // the user typed (it is random and long).
            auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
            const auto add = [form](const char* name, const QByteArray& value) {
                QHttpPart part;
                part.setHeader(QNetworkRequest::ContentDispositionHeader,
                               QStringLiteral("form-data; name=\"%1\"").arg(QLatin1String(name)));
                part.setBody(value);
                form->append(part);
            };
            add("email", m_email.toUtf8());
            add("nps", QByteArray::number(m_nps));
            add("comment", m_comment.toUtf8());
            QNetworkRequest request(url);
            request.setTransferTimeout(m_timeoutMs);
            QNetworkReply* reply = network.post(request, form);
            // post() reads the multipart during the upload without taking it over, so the reply
            // becomes its owner and frees it along with itself.
            form->setParent(reply);
            return reply;
        },
        SETTINGS_KEY_NPS_INFO_COLLECTED);
}

}  // namespace Tavrin::Converter
