/*
 * Builds a modal dialog from a trigger's content, runs it through the show strategy and passes the
 * user's choice to the action strategy. A switched-off trigger is turned away before the content
 * factory is asked. Links act at once and leave the dialog open, while an action button only notes
 * its name and closes it. The action itself runs after the modal call has returned, while the
 * dialog object and its fields still exist.
 */
#include "App/NagScreen/Manager.h"

#include "App/Settings/ISettingsManager.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantMap>

#include <glog/logging.h>

namespace Tavrin::App::NagScreen {

Manager::Manager(std::shared_ptr<IActionStrategy> actions, std::shared_ptr<IShowStrategy> placement,
                 std::shared_ptr<IContentFactory> contents, std::shared_ptr<ISettingsManager> settings)
    : m_actions(std::move(actions)), m_placement(std::move(placement)), m_contents(std::move(contents)),
      m_settings(std::move(settings))
{
}

// The trigger "Update" gives "NagScreen/switchedOff/Update". Choices already stored are found by
// this exact form, so changing it brings switched-off screens back.
std::string Manager::SwitchedOffKey(const QString& trigger) { return "NagScreen/switchedOff/" + trigger.toStdString(); }

bool Manager::isTriggerSwitchedOff(const QString& trigger) const
{
    if (m_settings)
        return m_settings->GetBool(SwitchedOffKey(trigger), false);
    return m_switchedOffThisRun.contains(trigger);
}

void Manager::SwitchOff(const QString& trigger)
{
    if (m_settings)
        m_settings->SetBool(SwitchedOffKey(trigger), true);
    else if (!m_switchedOffThisRun.contains(trigger))
        m_switchedOffThisRun << trigger;
}

bool Manager::isTriggerAvailable(const QString& trigger) const
{
    // Creates the content just to see whether there is any, so the answer holds for this moment
    // only; show() asks again.
    return !isTriggerSwitchedOff(trigger) && m_contents && m_contents->Create(trigger).has_value();
}

bool Manager::show(const QString& trigger)
{
    if (isTriggerSwitchedOff(trigger))
        return false;
    const std::optional<Content> content = m_contents ? m_contents->Create(trigger) : std::nullopt;
    if (!content)
        return false;

    // Held for the call: a strategy may be replaced while its screen is open.
    const std::shared_ptr<IShowStrategy> placement = m_placement;
    const std::shared_ptr<IActionStrategy> actions = m_actions;
    const IActionStrategy::Context context{trigger};

    QDialog screen(placement ? placement->ParentFor(trigger) : nullptr);
    screen.setObjectName("MessageScreen");
    screen.setWindowTitle(content->title);
    auto* layout = new QVBoxLayout(&screen);
    auto* text = new QLabel(content->text, &screen);
    text->setObjectName("MessageScreenText");
    // Otherwise the label would guess the format, and a text that looks like markup would be
    // rendered as such.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    layout->addWidget(text);

    for (const Link& link : content->links) {
        auto* button = new QPushButton(link.text, &screen);
        button->setObjectName(link.id);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        // Does not close the dialog, so the user can follow several links and still press a button
        // afterwards.
        QObject::connect(button, &QPushButton::clicked, &screen, [actions, context, link] {
            if (!actions)
                return;
            if (link.url.isEmpty())
                actions->OpenUrlKey(context, link.key);
            else
                actions->OpenUrl(context, link.url);
        });
        layout->addWidget(button, 0, Qt::AlignLeft);
    }

    std::vector<std::pair<QString, QLineEdit*>> fields;
    for (const Field& field : content->fields) {
        auto* edit = new QLineEdit(&screen);
        edit->setObjectName(field.key);
        edit->setPlaceholderText(field.placeholder);
        layout->addWidget(edit);
        fields.emplace_back(field.key, edit);
    }

    if (content->offersDontShowAgain) {
        auto* dontShowAgain = new QCheckBox(QCoreApplication::translate("NagScreen", "Don't show again"), &screen);
        dontShowAgain->setObjectName("MessageScreenDontShowAgain");
        layout->addWidget(dontShowAgain);
        // On closing, inside the show strategy's call, so a strategy that wraps it hears of it.
        QObject::connect(&screen, &QDialog::finished, &screen, [this, dontShowAgain, trigger] {
            if (dontShowAgain->isChecked())
                SwitchOff(trigger);
        });
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // Stays empty when the dialog is closed without an action button, which is how the code after
    // the modal call knows that there is nothing to run.
    QString chosen;
    for (const auto& [action, label] : content->actions) {
        auto* button = new QPushButton(label, &screen);
        button->setObjectName(action);
        // The init-capture copies the name, since before C++20 a structured binding cannot be
        // captured directly.
        QObject::connect(button, &QPushButton::clicked, &screen, [&screen, &chosen, action = action] {
            chosen = action;
            screen.accept();
        });
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    // Sized before the show strategy gets it, so that placing can reckon with the real size.
    screen.adjustSize();

    LOG(INFO) << "Message screen shown: " << trigger.toStdString();
    if (placement)
        placement->ShowNag(trigger, screen);
    else
        screen.exec();

    if (!chosen.isEmpty() && actions) {
        QVariantMap data;
        // Fields left empty are passed as empty strings. When two fields share a key, the later
        // one's text wins.
        for (const auto& [key, edit] : fields)
            data.insert(key, edit->text());
        actions->PerformCustomAction(context, chosen, data);
    }
    // Tells that the screen was shown, whatever the user chose and whatever the action returned.
    return true;
}

}  // namespace Tavrin::App::NagScreen
