#pragma once
// The message screens' contents by trigger, as the features that own a trigger register
// them. A screen whose content needs the network is offered only while the connection is up.
#include "App/NagScreen/IContentFactory.h"
#include "App/Network/IInternetConnectionChecker.h"

#include <QHash>

#include <memory>

namespace Tavrin::App::NagScreen {

class DefaultContentFactory : public IContentFactory {
public:
    explicit DefaultContentFactory(std::shared_ptr<IInternetConnectionChecker> checker);

    // Replaces any content of the trigger.
    void Add(const QString& trigger, Content content, bool needsConnection = false);
    std::optional<Content> Create(const QString& trigger) const override;

private:
    struct Entry {
        Content content;
        bool needsConnection = false;
    };
    std::shared_ptr<IInternetConnectionChecker> m_checker;
    QHash<QString, Entry> m_entries;
};

}  // namespace Tavrin::App::NagScreen
