#pragma once
// Fills the window's language menu (and a theme menu, where there is one) from the look
// and feel and serves the user's choice: one checkable entry per locale, named in its own
// language; choosing one applies it with the current theme. GUI thread only.
#include <QObject>
#include <QPointer>

#include <list>
#include <string>

class QActionGroup;
class QMenu;

namespace Tavrin::App {

class ILookAndFeelManager;

class LookAndFeelHandler : public QObject {
public:
    LookAndFeelHandler(ILookAndFeelManager& manager, QMenu* languageMenu, QMenu* themeMenu, QObject* parent);

    void SetLocaleList(const std::list<std::string>& locales);
    void SelectLocale(const std::string& locale);
    void SelectTheme(const std::string& theme);
    // The entries' texts again, after a language change.
    void Refresh();

private:
    ILookAndFeelManager& m_manager;
    QPointer<QMenu> m_languageMenu;
    QPointer<QMenu> m_themeMenu;
    QActionGroup* m_locales = nullptr;
    std::string m_theme;
};

}  // namespace Tavrin::App
