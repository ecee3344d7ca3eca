#pragma once
// Posts feedback messages and survey scores as multipart forms to the configured feedback
// and survey addresses. Only https addresses are used (plain http only to this machine's
// loopback address, for tests); without a configured address nothing leaves the machine
// and the post is reported failed. Every send returns a request id and ends in exactly one
// call of the finished handler for it, never before the send has returned. Posts have a transfer time-out and
// run without a nested event loop. GUI thread.
#include "App/Feedback/FeedbackPacket.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace Tavrin::App {
class ICustomizationManager;
class ILinksManager;
class ISettingsManager;
}  // namespace Tavrin::App

namespace Tavrin::App::Feedback {

// A plain QObject (no meta-object of its own): it is the context of its replies and timers.
class FeedbackSender : public QObject {
public:
    using FinishedHandler = std::function<void(qint64 requestId, bool ok)>;

    FeedbackSender(std::shared_ptr<ICustomizationManager> customization, std::shared_ptr<ILinksManager> links,
                   std::shared_ptr<ISettingsManager> productSettings, std::shared_ptr<ISettingsManager> userSettings,
                   QObject* parent = nullptr, int timeoutMs = 15000);
    ~FeedbackSender() override;

    qint64 SendFeedback(const FeedbackPacket& packet);
    qint64 SendNPS(int score, const QString& email, const QString& comment, const QString& name,
                   const QMap<QString, QString>& extra);

    // Called on the GUI thread once per request.
    void SetFinishedHandler(FinishedHandler handler) { m_finished = std::move(handler); }

    static bool IsAllowedTarget(const QUrl& url);

private:
    qint64 Post(const QUrl& target, const QMap<QString, QString>& fields);
    void FinishLater(qint64 id, bool ok);
    void Finish(qint64 id, bool ok);

    std::shared_ptr<ICustomizationManager> m_customization;
    std::shared_ptr<ILinksManager> m_links;
    std::shared_ptr<ISettingsManager> m_productSettings;
    std::shared_ptr<ISettingsManager> m_userSettings;
    const int m_timeoutMs;
    qint64 m_lastId = 0;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::map<qint64, QNetworkReply*> m_replies;
    FinishedHandler m_finished;
};

}  // namespace Tavrin::App::Feedback
