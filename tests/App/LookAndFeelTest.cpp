/*
 * Drives the look-and-feel manager on the program's own base folder and watches it through a
 * recording observer. One call applies an unknown locale and the dark theme, the results and
 * notifications are read back, and a repeated call must report no further theme change.
 */
#include "App/LookAndFeel/ILookAndFeelObserver.h"
#include "App/LookAndFeel/LookAndFeelManager.h"
#include "Core/AppLocations.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Tavrin::App {
namespace {

struct Recorder : ILookAndFeelObserver {
    void OnLocaleChanged(const std::string& l) override { locales.push_back(l); }
    void OnThemeChanged(const std::string& t) override { themes.push_back(t); }
    std::vector<std::string> locales, themes;
};

TEST(LookAndFeelTest, AnUnknownLocaleSettlesOnAListedOneAndTheDarkThemeIsTheShippedStyleSheet)
{
    LookAndFeelManager manager(Core::AppLocations::GetLocations().GetBaseFolder(), "ThemeName",
                               {"Ostrane_ThemeBase", "Ostrane_NoSuchModule", "Ostrane_MainForm"}, {});
    Recorder recorder;
    manager.RegisterEventHandler(&recorder);
    manager.ApplyLocaleAndTheme(ILookAndFeelManager::localeUnknown, ILookAndFeelManager::themeDark);

    const auto listed = manager.GetLocaleList();
    EXPECT_NE(std::find(listed.begin(), listed.end(), manager.GetCurrentLocale()), listed.end());
    EXPECT_EQ(manager.GetCurrentTheme(), "Dark");
    const std::string css = manager.GetStyleSheet();
    EXPECT_NE(css.find("#121316"), std::string::npos);
    // Order matters in a style sheet: of two equally specific rules the later one wins.
    EXPECT_LT(css.find("QToolTip"), css.find("QMainWindow#MainFormClass"));
    // The cast is needed because char may be signed; a byte above 127 would then be negative and
    // pass the comparison.
    EXPECT_TRUE(std::all_of(css.begin(), css.end(), [](char c) { return static_cast<unsigned char>(c) < 128; }));
    EXPECT_EQ(recorder.themes, std::vector<std::string>{"Dark"});
    EXPECT_EQ(recorder.locales.size(), 1u);

    manager.ApplyLocaleAndTheme(manager.GetCurrentLocale(), "Dark");
    EXPECT_EQ(recorder.themes.size(), 1u);
    // The recorder is declared after the manager and so destroyed first; it has to be unregistered
    // while it still exists.
    manager.UnregisterEventHandler(&recorder);
}

}  // namespace
}  // namespace Tavrin::App
