/*
 * Wires look and feel into the application: builds the theme and translation manager, applies the
 * locale kept in the product settings and routes engine texts through Qt's translation lookup. The
 * links manager is assembled from what the application object already holds, look and feel
 * included, so InitializeLookAndFeelManager is meant to run before InitializeLinksManager. Both
 * work on the shared application object and throw std::logic_error when it is missing.
 */
#include "src/Applications/Ostrane/Application/LookAndFeelSetup.h"

#include "App/Application.h"
#include "App/Customization/ICustomizationManager.h"
#include "App/Links/LinksManager.h"
#include "App/LookAndFeel/LookAndFeelManager.h"
#include "App/Settings/SettingsStoreInterfaces.h"
#include "ClientAPI/PresetStorage.h"
#include "Core/AppLocations.h"
#include "CoreManager/CoreManager.h"
#include "Core/LocalizationManager.h"

#include <QCoreApplication>
#include <QString>

#include <stdexcept>

std::list<std::string> LookAndFeelModules()
{
    // Handed unchanged to the LookAndFeelManager constructor below. Position counts because this
    // is the loading order, so place a new module deliberately, not by alphabet.
    return {"qt",
            "AppUtils", "AppFramework", "NagScreens", "QtWidgets", "MediaGui", "QtUtils", "Hotkeys", "EmailDialog",
            "AboutBox", "Informer", "PresetWidgets", "PlayerWidgets", "Transcoder", "UpdateChecker", "OstraneNagscreens",
            "SocialWidget", "Feedback", "AppCore", "OpenglSwitcher", "PatentActivator", "GuiCommon", "PresetLibrary",
            "MediaExporter", "AccountSignIn",
            "Ostrane_ThemeBase", "Ostrane_MainForm", "Ostrane_MainForm_Tutorial", "Ostrane_MainForm_About",
            "Ostrane_MainForm_Items", "Ostrane_MainForm_Items_Item", "Ostrane_MainForm_Items_Item_AudioQualityEditor",
            "Ostrane_MainForm_Items_Item_ImageQualityEditor", "Ostrane_MainForm_Items_Item_OutputPathEditor",
            "Ostrane_MainForm_Items_Item_StreamsPanel", "Ostrane_MainForm_Items_Item_VideoQualityEditor",
            "Ostrane_MainForm_PresetsWidget_DeviceDetection", "Ostrane_MainForm_FilePreloading",
            "Ostrane_MainForm_PresetsWidget", "Ostrane_Editor", "Ostrane_Editor_ApplyEffectsDialog",
            "Ostrane_Editor_Subtitles", "Ostrane_Editor_AdjustAudio", "Ostrane_Editor_AdjustVideo",
            "Ostrane_Editor_Watermark", "Ostrane_Editor_Rotate", "Ostrane_Editor_Rotate_ItemLosslessSaver",
            "Ostrane_Editor_Crop", "Ostrane_Editor_Cut", "Ostrane_Editor_Cut_ItemCollection",
            "Ostrane_Editor_Cut_ItemCollectionDelegate", "Ostrane_Editor_Cut_TutorialPanel", "Ostrane_Editor_Visual_Effects",
            "Ostrane_Player", "Ostrane_HelpSystem", "Ostrane_PresetDialog", "Ostrane_OnlineSearchSubtitles",
            "Ostrane_SettingsDialog", "Ostrane_About", "Ostrane_UpdateDialog", "Ostrane_UpdaterSparkle",
            "Ostrane_Updater", "Ostrane_WatchFolder", "Ostrane_ToolTipWidget", "Ostrane_OpenglErrorDialog", "Ostrane_Onboarding", "Ostrane",
            "HelpSystem", "Subtitles", "GuiWidgets",
            "Ostrane_AIUpscaling", "Ostrane_AIUpscaling_DragAndDropArea", "Ostrane_AIUpscaling_FrameViewer",
            "Ostrane_AIUpscaling_EffectSettingsWindow", "Ostrane_AIUpscaling_ProgressWindow",
            "Ostrane_AIUpscaling_Timeline", "Ostrane_AIUpscaling_ActionsPanel"};
}

void InitializeLookAndFeelManager(std::shared_ptr<Tavrin::App::ICustomizationManager> customization)
{
    using namespace Tavrin;
    using App::ILookAndFeelManager;
    App::Application* app = App::Application::Instance();
    // Checked before anything is built, so a failure here leaves the application's look and feel
    // as it was.
    if (!app || !customization)
        throw std::logic_error("Look and feel needs the application and its customization");
    std::shared_ptr<ILookAndFeelManager> lookAndFeel = std::make_shared<App::LookAndFeelManager>(
        Core::AppLocations::GetLocations().GetBaseFolder(), "ThemeName", LookAndFeelModules(), std::list<std::string>{});
    app->SetLookAndFeel(lookAndFeel);

    // The new manager is already set on the application by now; a throw here leaves it there
    // without the stored locale or the dark theme applied.
    const auto product = App::Application::GetProductSettingsManager();
    if (!product)
        throw std::logic_error("Not initialized source manager");
    // With nothing stored, as on a first run, localeUnknown is passed on in place of a real
    // locale.
    const std::string stored = product->GetString(ILookAndFeelManager::locale, ILookAndFeelManager::localeUnknown);
    lookAndFeel->ApplyLocaleAndTheme(stored, ILookAndFeelManager::themeDark);
    // Read back from the manager because the locale in force can differ from the stored one: when
    // localeUnknown goes in, customization and settings both receive what GetCurrentLocale
    // reports, and the next start reads that value.
    customization->SetCurrentLocale(lookAndFeel->GetCurrentLocale());
    product->SetString(ILookAndFeelManager::locale, lookAndFeel->GetCurrentLocale());
    // Fetched after ApplyLocaleAndTheme, so that the sheet reflects the theme just applied.
    app->setStyleSheet(QString::fromLatin1(lookAndFeel->GetStyleSheet().c_str()));
    Core::LocalizationManager::Instance().SetTranslator(
        [](const std::string& text, const std::string& domain) {
            // The engine's message domain serves as the Qt translation context. Where no installed
            // translation matches, Qt returns the source text, so the engine gets the untranslated
            // wording and not an empty string.
            return QCoreApplication::translate(domain.c_str(), text.c_str()).toUtf8().toStdString();
        },
        {ClientAPI::PresetStorage::MESSAGE_DOMAIN, Core::CoreManager::MESSAGE_DOMAIN});
}

void InitializeLinksManager()
{
    using namespace Tavrin::App;
    Application* app = Application::Instance();
    if (!app)
        throw std::logic_error("No application object");
    // The managers are looked up at this moment, so one set on the application later is not the
    // one passed here.
    auto links = std::make_shared<LinksManager>(app->get<ICustomizationManager>(), app->get<ILookAndFeelManager>(),
                                                app->get<IMailSettingsManager>(), app->get<IProductSettingsManager>(),
                                                app->get<IUserSettingsManager>(), app->get<IInstallerSettingsManager>());
    app->set<ILinksManager>(links);
}
