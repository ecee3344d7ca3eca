#pragma once
// The Dark theme's style sheet on the whole test program, as the application sets it, for
// tests of how screens look under it.
#include "App/LookAndFeel/LookAndFeelManager.h"
#include "Core/AppLocations.h"
#include "src/Applications/Ostrane/Application/LookAndFeelSetup.h"

#include <QApplication>

namespace Tavrin::Test {

inline void ApplyDarkTheme()
{
    App::LookAndFeelManager lookAndFeel(Core::AppLocations::GetLocations().GetBaseFolder(), "ThemeName", LookAndFeelModules(), {});
    lookAndFeel.ApplyLocaleAndTheme("unknown", "Dark");
    qApp->setStyleSheet(QString::fromLatin1(lookAndFeel.GetStyleSheet().c_str()));
}

inline void ClearTheme() { qApp->setStyleSheet(QString()); }

}  // namespace Tavrin::Test
