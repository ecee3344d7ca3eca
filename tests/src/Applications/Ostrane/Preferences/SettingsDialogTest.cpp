/*
 * Drives the settings dialog through its own widgets, found by object name, against a test world
 * that records setting writes, agent calls and codec installs. A test sets up the world first,
 * because the dialog takes its values from it while being constructed, then opens the dialog,
 * clears the write logs, edits widgets and presses OK or Cancel. The checks compare what was
 * recorded and what is now stored. The dialog object outlives OK and Cancel, so several tests call
 * UpdateSettings on it to load the stored values again and play a second round.
 */
#include "App/CodecPolicy/CodecPolicyController.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/SettingsDialog.h"
#include "tests/src/Applications/Ostrane/Preferences/PreferencesFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace Tavrin {
namespace {

using Keys = std::set<std::string>;
// Passed to WrittenOutside to leave the codec policy keys out, so the remaining keys can be
// compared as an exact set.
const std::string kPolicies = "CodecPolicy/";

class SettingsDialogTest : public testing::Test {
protected:
    // Anything the dialog should see at opening has to be in the world before this call. Services
    // set afterwards come too late for the constructor.
    SettingsDialog& Open()
    {
        dialog = std::make_unique<SettingsDialog>(nullptr, world.Services());
        return *dialog;
    }
    // The default type is the check box, the most frequent case here, so other widgets name their
    // class. A wrong name or type is reported with EXPECT, since ASSERT can't be used in a
    // function that returns a value; the null pointer still goes back to the caller, which will
    // crash if it uses it.
    template <class W = QCheckBox>
    W* Child(const char* name) const
    {
        W* w = dialog->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Clicking the real button runs the dialog's own connections as well as its handler. A
    // disabled button would ignore the click.
    void Ok() { dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click(); }
    void Cancel() { dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click(); }
    // Opening the dialog can write settings by itself, so tests call this after Open to count only
    // later writes. Just the logs are cleared: in the unknown-locale test the stored "fr_FR" is
    // still readable afterwards.
    void ForgetWrites()
    {
        world.application->Forget();
        world.product->Forget();
    }
    // A stored application flag; absent counts as a failure.
    bool AppBool(const std::string& key) const
    {
        // Without this check a missing key would read as the fallback false, and an EXPECT_FALSE
        // on the result would pass for the wrong reason.
        EXPECT_TRUE(world.application->Contains(key)) << key;
        return world.application->GetBool(key, false);
    }

    // Declared before the dialog so that it is destroyed after it; the dialog is built on services
    // taken from this world.
    Tavrin::Test::DialogWorld world;
    std::unique_ptr<SettingsDialog> dialog;
};

// OK writes its whole list of keys, not just the edited ones: a few widgets are clicked, yet
// twelve application keys are expected. Comparing exact sets makes an extra key fail as well as a
// missing one.
TEST_F(SettingsDialogTest, OkWritesTheListedKeysFromTheEditedCopies)
{
    // Opening can turn the tutorial on and store that, as the fourth-launch test shows. Marking
    // the panel as already shown keeps this out of the test.
    world.application->SetBool(Settings::isTutorialPanelShowed, true);
    Open();
    ForgetWrites();
    Child("openFolderCheckBox")->click();
    Child<QRadioButton>("fileOverwriteRadioButton")->click();
    Child("extendedLogsEnabledCheckBox")->click();
    Child("autoStartAgentEnabledCheckBox")->click();
    // The third entry of the list, expected in the store as "ja_JP" below.
    Child<QComboBox>("languageComboBox")->setCurrentIndex(2);
    Ok();

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(world.application->WrittenOutside(kPolicies),
              (Keys{Settings::enableMultiCoreSupport, Settings::overWriteExistingFiles,
                    Settings::openFoldersAfterConversion, Settings::detectLowVolume,
                    Settings::playSoundAfterConversion, Settings::losslessConversion, Settings::walkthroughEnabled,
                    Settings::showIntroTutorial, Settings::extendedLogsEnabled, Settings::enableAutoDeinterlace,
                    Settings::deinterlaceMethod, Settings::deviceAutoDetect}));
    // The consent is unchanged, so it is not written.
    EXPECT_EQ(world.product->WrittenOutside({}),
              (Keys{App::Settings::KEY_AUTOUPDATE, App::ILookAndFeelManager::locale, Settings::autoDownloadUpdate}));
    // No close choice was made through OnWatchFolderChanged, so OK leaves this key alone.
    EXPECT_FALSE(world.application->WrittenOutside(kPolicies).count(Settings::selectedCloseAction));

    // The box starts ticked, so one click has to store false.
    EXPECT_FALSE(AppBool(Settings::openFoldersAfterConversion));
    EXPECT_TRUE(AppBool(Settings::overWriteExistingFiles));
    EXPECT_TRUE(AppBool(Settings::extendedLogsEnabled));
    EXPECT_EQ(world.product->GetString(App::ILookAndFeelManager::locale, ""), "ja_JP");
    EXPECT_EQ(world.extendedLogsCalls, std::vector<bool>{true});
    EXPECT_EQ(world.agentCalls, std::vector<std::string>{"add"});
    // Comparing vectors checks order and count too: the decoder is installed before the encoder,
    // and each just once.
    EXPECT_EQ(world.installs, (std::vector<std::string>{"decoder", "encoder"}));
}

// Every edit here moves a widget away from its stored value, so an edit that leaked through Cancel
// would show up either in the logs or after the reload.
TEST_F(SettingsDialogTest, CancelWritesNothingAndTheNextOpeningShowsTheStoredValues)
{
    world.application->SetBool(Settings::isTutorialPanelShowed, true);
    world.application->SetBool(Settings::overWriteExistingFiles, false);
    // With the agent already at startup the click below unticks the box, and a leaked edit would
    // show as an agent call.
    world.agentAtStartup = true;
    Open();
    ForgetWrites();
    Child<QRadioButton>("fileOverwriteRadioButton")->click();
    Child("playSoundCheckBox")->click();
    Child("autoStartAgentEnabledCheckBox")->click();
    Child("statisticsCheckBox")->click();
    Child<QComboBox>("languageComboBox")->setCurrentIndex(0);
    Cancel();

    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(world.application->written.empty());
    EXPECT_TRUE(world.product->written.empty());
    EXPECT_TRUE(world.agentCalls.empty());
    EXPECT_TRUE(world.extendedLogsCalls.empty());
    EXPECT_TRUE(world.installs.empty());
    EXPECT_TRUE(world.encoder->calls.empty());

    // The same dialog is used again. UpdateSettings has to drop the cancelled edits and fill the
    // widgets from the store: overwrite is stored as false, so the rename button is checked, and
    // the language returns from index 0 to the current "de_DE".
    dialog->UpdateSettings(SettingsDialog::General);
    EXPECT_TRUE(Child<QRadioButton>("fileAutoRenameRadioButton")->isChecked());
    EXPECT_TRUE(Child("playSoundCheckBox")->isChecked());
    EXPECT_TRUE(Child("autoStartAgentEnabledCheckBox")->isChecked());
    EXPECT_TRUE(Child("statisticsCheckBox")->isChecked());
    EXPECT_EQ(Child<QComboBox>("languageComboBox")->currentData().toString(), "de_DE");
}

TEST_F(SettingsDialogTest, ChangedConsentAndCloseChoiceAreWrittenOnlyWhenChanged)
{
    Open();
    ForgetWrites();
    Child("statisticsCheckBox")->click();
    dialog->OnWatchFolderChanged(false);  // as stored: no change
    Ok();
    EXPECT_TRUE(world.product->written.count(Tracking::Settings::KEY_STATISTICS));
    // The fallback is true, so false can only come from the store.
    EXPECT_FALSE(world.product->GetBool(Tracking::Settings::KEY_STATISTICS, true));
    EXPECT_FALSE(world.application->written.count(Settings::dontShowCloseDialog));

    // Reloading makes the consent just stored the new starting point. The second OK then sees no
    // change in it and writes only the close choice.
    dialog->UpdateSettings(SettingsDialog::General);
    ForgetWrites();
    dialog->OnWatchFolderChanged(true);
    Ok();
    EXPECT_FALSE(world.product->written.count(Tracking::Settings::KEY_STATISTICS));
    EXPECT_TRUE(AppBool(Settings::dontShowCloseDialog));
    // The fallback -1 differs from the expected 0, so a missing key can't pass.
    EXPECT_EQ(world.application->GetInt(Settings::selectedCloseAction, -1), 0);
}

TEST_F(SettingsDialogTest, UntickingAutoUpdateUnticksAndDisablesAutoDownloadAndTickingLeavesItUnticked)
{
    Open();
    QCheckBox* update = Child("autoUpdateCheckBox");
    QCheckBox* download = Child("autoDownloadUpdateCheckBox");
    // The clicks below toggle, so the steps only mean what they say if both boxes start ticked.
    ASSERT_TRUE(update->isChecked());
    ASSERT_TRUE(download->isChecked());
    update->click();
    EXPECT_FALSE(download->isChecked());
    EXPECT_FALSE(download->isEnabled());
    EXPECT_FALSE(Child<QLabel>("autoDownloadUpdateLabel")->isEnabled());
    // Ticking the box again gives back the choice but not the old value: the download box is
    // enabled and stays unticked, and OK stores false.
    update->click();
    EXPECT_TRUE(download->isEnabled());
    EXPECT_FALSE(download->isChecked());
    ForgetWrites();
    Ok();
    EXPECT_FALSE(world.product->GetBool(Settings::autoDownloadUpdate, true));
}

TEST_F(SettingsDialogTest, StoreTypeOneNeitherReadsNorWritesAutoDownload)
{
    world.customization.storeType = 1;
    world.product->SetBool(Settings::autoDownloadUpdate, true);
    // Removes the log entry made by the SetBool above, so that a count of zero speaks for the
    // dialog alone.
    world.product->Forget();
    Open();
    EXPECT_FALSE(world.product->written.count(Settings::autoDownloadUpdate));
    Ok();
    EXPECT_FALSE(world.product->written.count(Settings::autoDownloadUpdate));

    // The counterpart with the default store type: merely constructing the dialog writes the key,
    // which shows that the zero counts above depend on the store type.
    Tavrin::Test::DialogWorld other;
    SettingsDialog regular(nullptr, other.Services());
    EXPECT_TRUE(other.product->written.count(Settings::autoDownloadUpdate)) << "written back at the first opening";
}

TEST_F(SettingsDialogTest, WithAutomaticDeinterlaceOffTheMethodStaysAsStored)
{
    world.application->SetBool(Settings::enableAutoDeinterlace, false);
    world.application->SetString(Settings::deinterlaceMethod, Settings::deinterlaceMethodStandard);
    Open();
    EXPECT_TRUE(Child<QRadioButton>("standardDeinterlace")->isChecked());
    EXPECT_FALSE(Child<QWidget>("deinterlaceOptionsFrame")->isEnabled());
    // While the automatic option is off, OK writes the option itself but not the method, so this
    // click must not replace the stored standard method.
    Child<QRadioButton>("doubleFpsDeinterlace")->click();
    ForgetWrites();
    Ok();
    EXPECT_TRUE(world.application->written.count(Settings::enableAutoDeinterlace));
    EXPECT_FALSE(AppBool(Settings::enableAutoDeinterlace));
    EXPECT_FALSE(world.application->written.count(Settings::deinterlaceMethod));

    // With the option ticked the frame is enabled again, and the same choice of method now reaches
    // the store.
    dialog->UpdateSettings(SettingsDialog::Convert);
    Child("automaticDeinterlaceCheckbox")->click();
    EXPECT_TRUE(Child<QWidget>("deinterlaceOptionsFrame")->isEnabled());
    Child<QRadioButton>("doubleFpsDeinterlace")->click();
    Ok();
    EXPECT_EQ(world.application->GetString(Settings::deinterlaceMethod, ""), Settings::deinterlaceMethodDoubleFps);
}

// With three launches the row is hidden and opening doesn't mark the panel as shown, so the later
// launch can still show it. OK writes the box regardless of the hidden row, here as false.
TEST_F(SettingsDialogTest, EarlyLaunchesHideTheTutorialRowAndOkStillWritesItsBox)
{
    world.launches = 3;
    Open();
    EXPECT_TRUE(Child<QWidget>("showTutorialFrame")->isHidden());
    EXPECT_FALSE(dialog->GetShowIntroTutorial());
    EXPECT_FALSE(world.application->written.count(Settings::isTutorialPanelShowed));
    Ok();
    EXPECT_TRUE(world.application->written.count(Settings::showIntroTutorial));
    EXPECT_FALSE(AppBool(Settings::showIntroTutorial));
}

// At four launches opening overrides the stored false. Both the tutorial flag and the mark that it
// was shown are in the store even though the dialog was cancelled.
TEST_F(SettingsDialogTest, TheFourthLaunchShowsTheTutorialOnceEvenWhenCancelled)
{
    world.launches = 4;
    world.application->SetBool(Settings::showIntroTutorial, false);
    Open();
    EXPECT_FALSE(Child<QWidget>("showTutorialFrame")->isHidden());
    EXPECT_TRUE(dialog->GetShowIntroTutorial());
    Cancel();
    EXPECT_TRUE(AppBool(Settings::showIntroTutorial));
    EXPECT_TRUE(AppBool(Settings::isTutorialPanelShowed));

    // The setter changes the dialog's own value, and hiding the row doesn't stop OK from storing
    // it.
    dialog->SetShowIntroTutorial(false);
    dialog->SetShowIntroTutorialSettingsVisible(false);
    EXPECT_TRUE(Child<QWidget>("showTutorialFrame")->isHidden());
    ForgetWrites();
    Ok();
    EXPECT_FALSE(AppBool(Settings::showIntroTutorial));
}

TEST_F(SettingsDialogTest, WithoutTheCurrentLocaleNothingIsSelectedAndTheStoredLocaleStays)
{
    // This locale is not among the three offered, so the combo box has no entry to select and
    // stays at -1. OK must then skip the locale key instead of replacing "fr_FR" with an empty
    // value.
    world.lookAndFeel->current = "fr_FR";
    world.product->SetString(App::ILookAndFeelManager::locale, "fr_FR");
    Open();
    auto* languages = Child<QComboBox>("languageComboBox");
    ASSERT_EQ(languages->count(), 3);
    EXPECT_EQ(languages->itemText(1), "name of de_DE");
    EXPECT_EQ(languages->currentIndex(), -1);
    ForgetWrites();
    Ok();
    EXPECT_FALSE(world.product->written.count(App::ILookAndFeelManager::locale));
    EXPECT_EQ(world.product->GetString(App::ILookAndFeelManager::locale, ""), "fr_FR");
}

TEST_F(SettingsDialogTest, OpensOnTheAskedPageAndGeneralForAnyOtherValue)
{
    Open();
    auto* tabs = Child<QTabWidget>("tabWidget");
    EXPECT_EQ(tabs->currentIndex(), 0);
    dialog->UpdateSettings(SettingsDialog::Acceleration);
    EXPECT_EQ(tabs->currentWidget()->objectName(), "accelerationFrame");
    dialog->UpdateSettings(SettingsDialog::Convert);
    EXPECT_EQ(tabs->currentWidget()->objectName(), "convertFrame");
    // 7 is not one of the pages. The Convert page is current just before, so landing on General
    // shows a real fallback and not a page left unchanged.
    dialog->UpdateSettings(static_cast<SettingsDialog::Tab>(7));
    EXPECT_EQ(tabs->currentWidget()->objectName(), "generalFrame");
}

TEST_F(SettingsDialogTest, TheCustomizationHidesUpdateAndConsentRowsAndTheRestIsNeverShown)
{
    world.customization.updatesDisabled = true;
    world.customization.statisticsDisabled = true;
    Open();
    // isHidden tells whether the widget itself was hidden. isVisible would be false for all of
    // them, because the test doesn't show the dialog.
    EXPECT_TRUE(Child<QWidget>("autoUpdateCheckBox")->isHidden());
    EXPECT_TRUE(Child<QWidget>("autoUpdateLabel")->isHidden());
    EXPECT_TRUE(Child<QWidget>("statisticsCheckBox")->isHidden());
    EXPECT_FALSE(Child<QWidget>("statisticsLearnMore")->isHidden());
    for (const char* never : {"softwareOpenglFrame", "accelerationWidget", "deinterlaceFrame", "lineSecond",
                              "multicoreCheckBox", "label"})
        EXPECT_TRUE(Child<QWidget>(never)->isHidden()) << never;
    EXPECT_FALSE(Child<QWidget>("autoStartAgentEnabledFrame")->isHidden());
    EXPECT_FALSE(Child("autoDownloadUpdateCheckBox")->isEnabled()) << "no background download without updates";
    EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
}

// A login item must start a program that exists: without the agent's program the option is
// hidden, and OK takes away a login item left for it.
TEST_F(SettingsDialogTest, WithoutTheAgentProgramItsLoginItemIsNotOffered)
{
    world.agentAvailable = false;
    world.agentAtStartup = true;
    Open();
    EXPECT_TRUE(Child<QWidget>("autoStartAgentEnabledFrame")->isHidden());
    // The box is unticked although a login item exists, and OK then asks for exactly one removal.
    EXPECT_FALSE(Child("autoStartAgentEnabledCheckBox")->isChecked());
    Ok();
    EXPECT_EQ(world.agentCalls, std::vector<std::string>{"remove"});
}

TEST_F(SettingsDialogTest, ClickingARowTextTogglesItsBox)
{
    Open();
    QCheckBox* box = Child("detectVolumeCheckBox");
    const bool before = box->isChecked();
    // QLabel has no "clicked" of its own; the name is looked up at run time in the label's actual
    // class, so the test needs neither that type nor a mouse event.
    QMetaObject::invokeMethod(Child<QLabel>("detectVolumeLabel"), "clicked");
    EXPECT_NE(box->isChecked(), before);
}

TEST_F(SettingsDialogTest, LinksUseTheConfiguredAddressAndALanguageChangeResetsOnlyTheLosslessOne)
{
    Open();
    dialog->SetLinkStyle("color: red");
    // The new style appears in the links once the page has been updated.
    dialog->UpdateSettings(SettingsDialog::General);
    auto* lossless = Child<QLabel>("losslessConversionLinkLabel");
    auto* privacy = Child<QLabel>("statisticsLearnMore");
    EXPECT_EQ(lossless->text(), "<a href=\"https://example.invalid/47\" style=\"color: red\">Learn more</a>");
    EXPECT_EQ(privacy->text(), "<a href=\"https://example.invalid/85\" style=\"color: red\">Learn more...</a>");
    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers at once and doesn't take ownership, so the event can live on the stack.
    // Afterwards the lossless label holds plain text while the privacy link keeps its address.
    QCoreApplication::sendEvent(dialog.get(), &change);
    EXPECT_EQ(lossless->text(), "Learn more");
    EXPECT_TRUE(privacy->text().startsWith("<a href"));
    EXPECT_EQ(dialog->windowTitle(), "Preferences");
}

// Shows the order of work inside OK: the extended logs key is written before the encoder policy is
// applied, the deinterlace key and the installs come after. A missing policy therefore leaves the
// settings partly written and the dialog not accepted.
TEST_F(SettingsDialogTest, OkWithoutAPolicyThrowsAfterTheEarlierWritesAndDoesNotAccept)
{
    world.withoutEncoderPolicy = true;
    Open();
    ForgetWrites();
    try {
        // Called directly and not through the button, because Qt doesn't support exceptions
        // passing through signal delivery.
        dialog->OnOKButtonClicked();
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Can not apply empty encoder policy");
    }
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(world.application->written.count(Settings::extendedLogsEnabled));
    EXPECT_FALSE(world.application->written.count(Settings::enableAutoDeinterlace));
    EXPECT_TRUE(world.installs.empty());

    Tavrin::Test::DialogWorld noDecoder;
    noDecoder.withoutDecoderPolicy = true;
    SettingsDialog other(nullptr, noDecoder.Services());
    // The inner handler checks the message and throws again, so that EXPECT_THROW still sees the
    // exception and checks its type.
    EXPECT_THROW(
        {
            try {
                other.OnOKButtonClicked();
            } catch (const std::logic_error& e) {
                EXPECT_STREQ(e.what(), "Can not apply empty decoder policy");
                throw;
            }
        },
        std::logic_error);
}

}  // namespace
}  // namespace Tavrin
