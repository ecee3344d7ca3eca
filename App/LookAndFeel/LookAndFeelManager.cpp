/*
 * Keeps the current locale and theme and switches the program to others on request. A requested
 * locale is first settled to one that is on offer, then the translators are swapped and the style
 * sheet is joined anew, and the observers hear of it last. Only what differs from the current
 * state is reloaded and reported. The locale list is not cached: each request reads the
 * translations folder again.
 */
#include "App/LookAndFeel/LookAndFeelManager.h"

#include "App/LookAndFeel/ILookAndFeelObserver.h"
#include "Core/EventHandlerList.h"
#include "Core/Languages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTranslator>

#include <glog/logging.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace Tavrin::App {

const std::string ILookAndFeelManager::locale = "locale";
const std::string ILookAndFeelManager::localeUnknown = "unknown";
const std::string ILookAndFeelManager::themeDark = "Dark";
const std::string ILookAndFeelManager::theme = "theme";

namespace {
const std::string& kFallbackLocale = Core::LANGUAGE_EN_US;
}

struct LookAndFeelManager::Impl {
    QDir resources;
    std::string name;
    std::list<std::string> modules;
    std::string currentLocale;
    std::string currentTheme;
    std::string styleSheet;
    // installTranslator takes no ownership, so the translators must live here for as long as the
    // application uses them.
    std::vector<std::unique_ptr<QTranslator>> translators;
    Core::EventHandlerList<ILookAndFeelObserver> observers;

    // English, and every interface locale that a module has a translation for
    // ("<module>_<locale>.qm"), in the program's order.
    std::list<std::string> Locales() const
    {
        const QDir translations(resources.filePath("translations"));
        const QStringList files = translations.entryList({"*.qm"}, QDir::Files);
        std::list<std::string> found;
        for (const std::string* code : Core::g_interfaceLocales) {
            // For "de_DE" the suffix is "_de_DE", so "Player_de_DE.qm" matches through its base
            // name "Player_de_DE". One such file is enough to list the locale.
            const QString suffix = "_" + QString::fromStdString(*code);
            const bool translated = std::any_of(files.begin(), files.end(), [&](const QString& file) {
                return QFileInfo(file).completeBaseName().endsWith(suffix);
            });
            if (*code == kFallbackLocale || translated)
                found.push_back(*code);
        }
        return found;
    }

    // Takes the wanted locale if it is listed, else the system's if that is listed, else the
    // fallback. With "en_US" and "de_DE" listed and the system set to "de_DE", a wish for "fr_FR"
    // or for an empty name gives "de_DE".
    std::string Settle(const std::string& wanted) const
    {
        const auto listed = Locales();
        auto has = [&](const std::string& l) { return std::find(listed.begin(), listed.end(), l) != listed.end(); };
        if (has(wanted))
            return wanted;
        const std::string system = QLocale::system().name().toStdString();
        return has(system) ? system : kFallbackLocale;
    }

    std::string LoadStyleSheet(const std::string& themeName) const
    {
        std::string css;
        const QDir themeDir(resources.filePath("themes/" + QString::fromStdString(themeName)));
        for (const std::string& module : modules) {
            QFile file(themeDir.filePath(QString::fromStdString(module) + ".qss"));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            css += file.readAll().toStdString();
            // Keeps the last line of one file from running into the first of the next.
            css += "\n";
        }
        // Each opened file adds at least its newline, so an empty result means that no module's
        // file could be opened.
        if (css.empty())
            LOG(WARNING) << "No style sheet found for theme " << themeName << " in " << themeDir.path().toStdString();
        return css;
    }

    void InstallTranslators(const std::string& localeName)
    {
        // The old language goes first; otherwise it would still answer for texts the new
        // translators lack.
        for (auto& t : translators)
            QCoreApplication::removeTranslator(t.get());
        translators.clear();
        const QString translations = resources.filePath("translations");
        for (const std::string& module : modules) {
            auto translator = std::make_unique<QTranslator>();
            if (translator->load(QString::fromStdString(module + "_" + localeName), translations)) {
                // Qt asks the translator installed last first, so for a text that two modules
                // translate the later module wins.
                QCoreApplication::installTranslator(translator.get());
                translators.push_back(std::move(translator));
            }
        }
    }
};

LookAndFeelManager::LookAndFeelManager(const ioPath& folder, const std::string& name, std::list<std::string> modules,
                                       std::list<std::string> extraModules)
    : m_impl(MakePropagateConst<Impl>())
{
    m_impl->resources = QDir(QDir(folder.toQString()).filePath("resources"));
    m_impl->name = name;
    m_impl->modules = std::move(modules);
    // Extra modules come after the main ones, so at equal specificity their style rules override
    // the earlier ones.
    m_impl->modules.splice(m_impl->modules.end(), extraModules);
}

LookAndFeelManager::~LookAndFeelManager()
{
    for (auto& t : m_impl->translators)
        QCoreApplication::removeTranslator(t.get());
}

void LookAndFeelManager::ApplyLocaleAndTheme(const std::string& localeName, const std::string& themeName)
{
    const std::string settled = m_impl->Settle(localeName);
    // Compares the settled name, not the wanted one: with "en_US" current, a wish that falls back
    // to "en_US" reloads nothing and notifies nobody. Before the first call both names are empty,
    // so any real name counts as a change.
    const bool localeChanged = settled != m_impl->currentLocale;
    const bool themeChanged = themeName != m_impl->currentTheme;
    if (localeChanged) {
        m_impl->currentLocale = settled;
        m_impl->InstallTranslators(settled);
    }
    if (themeChanged) {
        m_impl->currentTheme = themeName;
        m_impl->styleSheet = m_impl->LoadStyleSheet(themeName);
    }
    // Notifications wait until both halves are stored, so an observer that asks for the style
    // sheet during a locale change already gets the new theme's.
    if (localeChanged)
        m_impl->observers.Execute(&ILookAndFeelObserver::OnLocaleChanged, settled);
    if (themeChanged)
        m_impl->observers.Execute(&ILookAndFeelObserver::OnThemeChanged, themeName);
}

// The reference follows the next change of locale; copy the string to keep the old name.
const std::string& LookAndFeelManager::GetCurrentLocale() const { return m_impl->currentLocale; }
std::string LookAndFeelManager::GetStyleSheet() const { return m_impl->styleSheet; }
std::list<std::string> LookAndFeelManager::GetLocaleList() const { return m_impl->Locales(); }
const std::string& LookAndFeelManager::GetCurrentTheme() const { return m_impl->currentTheme; }
void LookAndFeelManager::RegisterEventHandler(ILookAndFeelObserver* o) { m_impl->observers.Add(o); }
void LookAndFeelManager::UnregisterEventHandler(ILookAndFeelObserver* o) { m_impl->observers.Remove(o); }

}  // namespace Tavrin::App
