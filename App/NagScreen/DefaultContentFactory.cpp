/*
 * Keeps one content per trigger and hands out a copy on request, unless the entry needs a
 * connection that is missing at that moment.
 */
#include "App/NagScreen/DefaultContentFactory.h"

namespace Tavrin::App::NagScreen {

DefaultContentFactory::DefaultContentFactory(std::shared_ptr<IInternetConnectionChecker> checker)
    : m_checker(std::move(checker))
{
}

void DefaultContentFactory::Add(const QString& trigger, Content content, bool needsConnection)
{
    m_entries.insert(trigger, Entry{std::move(content), needsConnection});
}

std::optional<Content> DefaultContentFactory::Create(const QString& trigger) const
{
    const auto it = m_entries.constFind(trigger);
    if (it == m_entries.constEnd())
        return std::nullopt;
    // Without a checker, content that needs a connection is withheld as if the network were down.
    if (it->needsConnection && !(m_checker && m_checker->isConnected()))
        return std::nullopt;
    return it->content;
}

}  // namespace Tavrin::App::NagScreen
