/*
 * Fills the language menu with one checkable action per locale and passes the user's pick to the
 * look-and-feel manager. SetLocaleList builds the actions, and SelectLocale and Refresh later
 * update them in place. The theme is only remembered here, because the manager takes locale and
 * theme together.
 */
#include "App/LookAndFeel/LookAndFeelHandler.h"

#include "App/LookAndFeel/ILookAndFeelManager.h"

#include <QAction>
#include <QActionGroup>
#include <QLocale>
#include <QMenu>

namespace Tavrin::App {
namespace {

// Carries the locale code on each action; the visible text is a language name and cannot be turned
// back into a code.
const char kLocaleProperty[] = "localeName";

// "English", "Deutsch": a language is named in itself, so it can be found whatever the
// interface speaks now.
QString NativeName(const std::string& locale)
{
    const QString code = QString::fromStdString(locale);
    const QLocale language(code);
    // Qt names its default English "American English"; a bare "en" is plain English.
    if (language.language() == QLocale::English && !code.contains(QLatin1Char('_')) && !code.contains(QLatin1Char('-')))
        return QStringLiteral("English");
    QString name = language.nativeLanguageName();
    if (name.isEmpty())
        return code;
    // Some languages write their own name in lower case: français becomes Français.
    name[0] = name[0].toUpper();
    return name;
}

}  // namespace

LookAndFeelHandler::LookAndFeelHandler(ILookAndFeelManager& manager, QMenu* languageMenu, QMenu* themeMenu,
                                       QObject* parent)
    : QObject(parent), m_manager(manager), m_languageMenu(languageMenu), m_themeMenu(themeMenu),
      m_theme(manager.GetCurrentTheme())
{
}

void LookAndFeelHandler::SetLocaleList(const std::list<std::string>& locales)
{
    if (!m_languageMenu)
        return;
    // The old group goes before clear() removes the menu's actions; their connections vanish with
    // them, so a rebuilt menu does not fire twice.
    delete m_locales;
    m_locales = new QActionGroup(m_languageMenu);
    m_locales->setExclusive(true);
    m_languageMenu->clear();
    for (const std::string& locale : locales) {
        QAction* action = m_languageMenu->addAction(NativeName(locale));
        action->setCheckable(true);
        action->setProperty(kLocaleProperty, QString::fromStdString(locale));
        action->setObjectName(QStringLiteral("locale_") + QString::fromStdString(locale));
        m_locales->addAction(action);
        // The locale is captured by value because the loop's reference does not outlive this call,
        // while m_theme is read at the time of the click.
        connect(action, &QAction::triggered, this, [this, locale] {
            if (locale != m_manager.GetCurrentLocale())
                m_manager.ApplyLocaleAndTheme(locale, m_theme);
        });
    }
    SelectLocale(m_manager.GetCurrentLocale());
}

void LookAndFeelHandler::SelectLocale(const std::string& locale)
{
    if (!m_locales)
        return;
    // setChecked() does not emit triggered, so ticking an action here never applies a locale. A
    // locale that is not listed leaves every action unticked.
    for (QAction* action : m_locales->actions())
        action->setChecked(action->property(kLocaleProperty).toString().toStdString() == locale);
}

// Applies nothing by itself; the value goes along with the next language pick.
void LookAndFeelHandler::SelectTheme(const std::string& theme) { m_theme = theme; }

// Derives labels again from the stored codes and the tick from the manager, keeping the actions;
// before SetLocaleList there is nothing to update.
void LookAndFeelHandler::Refresh()
{
    if (!m_locales)
        return;
    for (QAction* action : m_locales->actions())
        action->setText(NativeName(action->property(kLocaleProperty).toString().toStdString()));
    SelectLocale(m_manager.GetCurrentLocale());
}

}  // namespace Tavrin::App
