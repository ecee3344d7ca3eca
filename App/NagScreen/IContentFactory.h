#pragma once
// What a message screen shows for a trigger: a title, a plain text and its buttons.
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace Tavrin::App::NagScreen {

struct Content {
    QString title;
    QString text;                                      // plain text
    std::vector<std::pair<QString, QString>> actions;  // (action name, button text), in order
};

class IContentFactory {
public:
    virtual ~IContentFactory() = default;
    // Empty when the trigger has no screen now.
    virtual std::optional<Content> Create(const QString& trigger) const = 0;
};

}  // namespace Tavrin::App::NagScreen
