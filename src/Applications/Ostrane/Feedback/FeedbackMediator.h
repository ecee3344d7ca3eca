#pragma once
// The feedback side of the main window. The leave-feedback command offers the survey (or
// tells the user that it needs a connection). The in-application feedback and survey
// dialogs, their presenters, the model and the sender are built with the window, ready
// for a caller; nothing opens them now. GUI thread.
#include "App/Links/URLKeys.h"

#include <QPointer>
#include <QString>

#include <boost/intrusive_ptr.hpp>

#include <functional>
#include <memory>

class QWidget;

namespace Tavrin::App {
class ISettingsManager;
namespace NagScreen {
class IManager;
}
}  // namespace Tavrin::App

namespace Tavrin::Converter::Feedback {

class FeedbackDialog;
class FeedbackDialogPresenter;
class FeedbackModel;
class IFeedbackSender;
class NPSDialog;
class NPSDialogPresenter;

// The MD5 of the id in upper-case hexadecimal; empty (and logged) for an empty id.
QString GenerateUserId(const QString& hardwareId);

class FeedbackMediator {
public:
    struct Services {
        // Already salted and hashed: the raw machine id never reaches this component.
        std::function<QString()> hardwareId;
        std::shared_ptr<App::ISettingsManager> settings;
        std::function<long long()> launchCount;
        std::function<QString(URLKeys)> url;
        std::function<bool()> online;
        std::shared_ptr<App::NagScreen::IManager> nags;
        // The survey prompt, forced.
        std::function<void()> showSurvey;
        std::function<void()> showOffline;
        std::function<std::shared_ptr<IFeedbackSender>(const QString& userId)> makeSender;
        static Services FromApplication();
    };

    explicit FeedbackMediator(QWidget* parent, Services services = Services::FromApplication());
    ~FeedbackMediator();

    void Retranslate(const QString& productName, const QString& title);
    void ExecFeedbackAndNPSDialog();
    bool ExecFeedbackDialog();
    bool ExecNPSDialog();

    // For tests and a future caller.
    FeedbackDialog* GetFeedbackDialog() const;
    NPSDialog* GetNPSDialog() const;
    FeedbackModel& GetModel() const { return *m_model; }
    QString GetUserId() const { return m_userId; }

private:
    Services m_services;
    std::shared_ptr<FeedbackModel> m_model;
    QString m_userId;
    std::shared_ptr<IFeedbackSender> m_sender;
    QPointer<NPSDialog> m_npsDialog;
    QPointer<FeedbackDialog> m_feedbackDialog;
    boost::intrusive_ptr<FeedbackDialogPresenter> m_feedbackPresenter;
    boost::intrusive_ptr<NPSDialogPresenter> m_npsPresenter;
};

}  // namespace Tavrin::Converter::Feedback
