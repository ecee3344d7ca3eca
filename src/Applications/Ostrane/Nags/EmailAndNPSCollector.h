#pragma once
// Posts the survey answer (multipart form: email, nps, comment) and the e-mail sign-up
// (the form fields of the configured address's query) to addresses from the links manager.
// Only https addresses are used (plain http only to this machine's loopback address, for
// tests); without a configured address nothing leaves the machine and the post is reported
// failed. Posts run without a nested event loop, with a transfer time-out, one at a time.
// A success is recorded in the mail settings. GUI thread.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace Tavrin::App {
class ILinksManager;
class ISettingsManager;
}  // namespace Tavrin::App

namespace Tavrin::Converter {

class EmailAndNPSCollector : public QObject {
    Q_OBJECT
public:
    static constexpr const char* SETTINGS_KEY_NPS_INFO_COLLECTED = "isNPSInfoCollected";
    static constexpr const char* SETTINGS_KEY_EMAIL_COLLECTED = "isEmailCollected";
    static constexpr const char* NAG_ACTION_COLLECT_EMAIL = "collectEmail";
    static constexpr const char* NAG_ACTION_COLLECT_NPS_INFO = "sendNPSInfo";

    EmailAndNPSCollector(std::shared_ptr<App::ILinksManager> links, std::shared_ptr<App::ISettingsManager> mail,
                         int timeoutMs = 15000, QObject* parent = nullptr);
    ~EmailAndNPSCollector() override;

    void SetLinksManager(std::shared_ptr<App::ILinksManager> links) { m_links = std::move(links); }
    void SetUserName(const QString& name) { m_name = name.trimmed(); }
    void SetUserEmail(const QString& email) { m_email = email.trimmed(); }
    void SetUserComment(const QString& comment) { m_comment = comment; }
    void SetUserNPS(int nps) { m_nps = nps < 0 ? 0 : (nps > 10 ? 10 : nps); }

    // False when no request was made: no answer, another post running, or no usable address;
    // Finished(false) then follows at once too.
    bool SendUserEmailData();
    bool SendNPSInfoData();
    bool IsBusy() const;

    // An address that may receive a post.
    static bool IsAllowedTarget(const QUrl& url);

signals:
    void Finished(bool success);

private:
    bool Post(const QUrl& target, const std::function<QNetworkReply*(QNetworkAccessManager&, const QUrl&)>& send,
              const char* collectedKey);
    void Fail();

    std::shared_ptr<App::ILinksManager> m_links;
    std::shared_ptr<App::ISettingsManager> m_mail;
    const int m_timeoutMs;
    QString m_name;
    QString m_email;
    QString m_comment;
    int m_nps = -1;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QPointer<QNetworkReply> m_reply;
};

}  // namespace Tavrin::Converter
