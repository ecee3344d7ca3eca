#pragma once
// The window's menus over the orchestrator's real list: links that are configured or not,
// and a way to look into a menu while it runs modally.
#include "App/Links/ILinksManager.h"
#include "src/Applications/Ostrane/Mediators/OrchestratorFixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <functional>
#include <set>
#include <vector>

namespace Tavrin::Test {

// Gives an address for the configured keys and records what was opened.
class FakeLinks : public App::ILinksManager {
public:
    QString GetUrl(URLKeys key) const override
    {
        if (configured.count(key))
            return QString("https://links.example/%1").arg(static_cast<int>(key));
        if (plainHttp.count(key))
            return QString("http://links.example/%1").arg(static_cast<int>(key));
        return {};
    }
    QString GetUrl(const QString&) const override { return {}; }
    void OpenUrl(URLKeys key) const override { opened.push_back(key); }
    void OpenUrl(const QString&) const override {}
    QString GenerateUrl(const QString&, const QMap<QString, QString>&) const override { return {}; }

    std::set<URLKeys> configured, plainHttp;
    mutable std::vector<URLKeys> opened;
};

// Object names of the visible entries, "-" for a separator.
inline QStringList Entries(const QMenu& menu)
{
    QStringList names;
    for (QAction* action : menu.actions()) {
        if (!action->isVisible())
            continue;
        names << (action->isSeparator() ? QString("-") : action->objectName());
    }
    return names;
}

// Runs `open`, which shows a menu modally, and hands the menu to `look` once it is up;
// the menu is closed afterwards unless `look` triggered an entry.
inline bool WithPopup(const std::function<void()>& open, const std::function<void(QMenu&)>& look)
{
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || seen)
            return;
        seen = true;
        poll.stop();
        look(*menu);
        if (menu->isVisible())
            menu->close();
    });
    poll.start(5);
    open();
    return seen;
}

class MenuFixture : public OrchestratorFixture {
public:
    MenuFixture()
    {
        m_window.SetLinksManager(m_links);
        m_window.resize(1000, 700);
        m_window.show();
    }

    void Select(int row)
    {
        auto* view = m_window.GetListView();
        const QModelIndex index = view->model()->index(row, 0);
        view->setCurrentIndex(index);
        view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    std::shared_ptr<FakeLinks> m_links = std::make_shared<FakeLinks>();
};

}  // namespace Tavrin::Test
