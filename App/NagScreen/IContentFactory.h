#pragma once
// What a message screen shows for a trigger: a title, a plain text, its links, its input
// fields and its buttons.
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>
#include <vector>

namespace Tavrin::App::NagScreen {

struct Link {
    QString id;    // object name of its button
    QString text;  // what the user reads
    QUrl url;      // followed as is, or, when empty,
    QString key;   // the name of a link key the links manager resolves
};

struct Field {
    QString key;          // the name its text goes under in a custom action's data
    QString placeholder;  // shown while it is empty
};

struct Content {
    QString title;
    QString text;                                      // plain text
    std::vector<std::pair<QString, QString>> actions;  // (action name, button text), in order
    std::vector<Link> links{};
    std::vector<Field> fields{};
    // Offers "Don't show again"; ticked when the screen closes, the trigger stays switched off.
    bool offersDontShowAgain = false;
};

class IContentFactory {
public:
    virtual ~IContentFactory() = default;
    // Empty when the trigger has no screen now.
    virtual std::optional<Content> Create(const QString& trigger) const = 0;
};

}  // namespace Tavrin::App::NagScreen
