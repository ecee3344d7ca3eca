#include "App/NagScreen/Manager.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <glog/logging.h>

namespace Tavrin::App::NagScreen {

Manager::Manager(std::shared_ptr<IActionStrategy> actions, std::shared_ptr<IShowStrategy> placement,
                 std::shared_ptr<IContentFactory> contents)
    : m_actions(std::move(actions)), m_placement(std::move(placement)), m_contents(std::move(contents))
{
}

bool Manager::isTriggerAvailable(const QString& trigger) const
{
    return m_contents && m_contents->Create(trigger).has_value();
}

bool Manager::show(const QString& trigger)
{
    const std::optional<Content> content = m_contents ? m_contents->Create(trigger) : std::nullopt;
    if (!content)
        return false;

    QDialog screen;
    screen.setObjectName("MessageScreen");
    screen.setWindowTitle(content->title);
    auto* layout = new QVBoxLayout(&screen);
    auto* text = new QLabel(content->text, &screen);
    text->setObjectName("MessageScreenText");
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QString chosen;
    for (const auto& [action, label] : content->actions) {
        auto* button = new QPushButton(label, &screen);
        button->setObjectName(action);
        QObject::connect(button, &QPushButton::clicked, &screen, [&screen, &chosen, action = action] {
            chosen = action;
            screen.accept();
        });
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    screen.adjustSize();

    LOG(INFO) << "Message screen shown: " << trigger.toStdString();
    // Held for the call: a strategy may be replaced while its screen is open.
    const std::shared_ptr<IShowStrategy> placement = m_placement;
    if (placement)
        placement->ShowNag(trigger, screen);
    else
        screen.exec();
    const std::shared_ptr<IActionStrategy> actions = m_actions;
    if (!chosen.isEmpty() && actions)
        actions->Run(trigger, chosen);
    return true;
}

}  // namespace Tavrin::App::NagScreen
