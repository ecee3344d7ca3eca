#pragma once
// Runs what a message screen asks for: a link followed, or a custom action of one of its
// buttons with the values of its fields. GUI thread.
#include <QString>
#include <QUrl>
#include <QVariant>

namespace Tavrin::App::NagScreen {

class IActionStrategy {
public:
    // The screen an action comes from.
    struct Context {
        QString nagId;
    };

    virtual ~IActionStrategy() = default;
    // True when the link was opened.
    virtual bool OpenUrl(const Context& context, const QUrl& url) = 0;
    // A link given by the name of a link key; the links manager knows its address.
    virtual bool OpenUrlKey(const Context& context, const QString& key) = 0;
    // True when the action is known and was run.
    virtual bool PerformCustomAction(const Context& context, const QString& name, const QVariant& data) = 0;
};

}  // namespace Tavrin::App::NagScreen
