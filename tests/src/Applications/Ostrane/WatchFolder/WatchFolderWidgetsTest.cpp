// The dialogs around the watch folder and the presets, headless: the log viewer, the
// watch-folder settings, the device detection dialog and the current-preset card.
#include "App/Settings/IniSettingsStore.h"
#include "ClientAPI/PresetStorage.h"
#include "Util/AutoLauncher.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/DeviceDetector/DeviceDetectionDialog.h"
#include "src/Applications/Ostrane/Mediators/OrchestratorFixture.h"
#include "src/Applications/Ostrane/Mediators/WatchFolderDirectoryMediator.h"
#include "src/Applications/Ostrane/Presets/CurrentPresetWidget.h"
#include "src/Applications/Ostrane/Presets/IPresetsWidget.h"
#include "src/Applications/Ostrane/Presets/PresetsController.h"
#include "src/Applications/Ostrane/WatchFolder/WatchFolder.h"
#include "src/Applications/Ostrane/WatchFolder/WatchFolderLogRows.h"
#include "src/Applications/Ostrane/WatchFolder/WatchFolderLogViewer.h"
#include "src/Applications/Ostrane/WatchFolder/WatchFolderSettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace Tavrin::Test {
namespace {

// Runs a step inside the next modal dialog's own loop.
void WhenModal(std::function<void(QDialog*)> step)
{
    // Polls every 10 ms and has to be started before exec(), which does not return until the
    // dialog closes. The timer keeps running until a fitting dialog appears.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Message boxes are dialogs too. They are passed over and left to AlertAnswerer, and
        // polling goes on until another kind of dialog is the active one.
        if (!dialog || qobject_cast<QMessageBox*>(dialog))
            return;
        // Stopped before the step runs, since a step may open a nested event loop in which the
        // timer would fire again and repeat it.
        timer->stop();
        timer->deleteLater();
        step(dialog);
    });
    timer->start(10);
}

// ---- log viewer --------------------------------------------------------------------

class LogViewerTest : public testing::Test {
public:
    // The viewer tests need only a log path and a lock name, so the engine gets no settings store
    // and no desktop actions.
    LogViewerTest()
    {
        WatchFolder::WatchFolder::Services services;
        services.logFile = m_temp.filePath("Log.txt");
        services.lockName = "transvelor-viewer-test-" + m_temp.path().toStdString();
        m_engine = std::make_unique<WatchFolder::WatchFolder>(services);
    }
    void WriteLog(const QString& text)
    {
        QFile f(m_temp.filePath("Log.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    // Builds a line in the log's own format. Line("Error", 4, "x") gives "Error", a TAB, the date
    // four days ago with 10:00:00, a TAB, "x" and CR LF. Counting back from today keeps the age
    // headings right on whatever day the test runs.
    static QString Line(const char* level, int daysAgo, const QString& text)
    {
        const QDateTime when(QDate::currentDate().addDays(-daysAgo), QTime(10, 0, 0));
        return QString("%1\t%2\t%3\r\n").arg(level, when.toString("dd-MM-yyyy hh:mm:ss"), text);
    }
    // Flattens the list into strings in display order: headings start with "# ", entries are the
    // level followed by the text. Both sorts of row are widgets set on the list items, so they are
    // told apart by casting.
    static QStringList Rows(const WatchFolderLogViewer& viewer)
    {
        QStringList rows;
        for (int i = 0; i < viewer.List()->count(); ++i) {
            QWidget* w = viewer.List()->itemWidget(viewer.List()->item(i));
            if (auto* s = qobject_cast<WatchFolderLogSeparator*>(w))
                rows << "# " + s->Title();
            else if (auto* e = qobject_cast<WatchFolderLogString*>(w))
                rows << e->LogLevel() + " " + e->Details();
        }
        return rows;
    }
    QTemporaryDir m_temp;
    std::unique_ptr<WatchFolder::WatchFolder> m_engine;
};

// The theme colours an entry by its level: errors and successes stand out from information.
TEST(LogRowStyleTest, TheThemeColoursEntriesByLevel)
{
    // Reads the real theme from the source tree, so a change to the style sheet is tested without
    // rebuilding any resources.
    QFile qss(TRANSVELOR_SOURCE_ROOT "/resources/themes/Dark/Ostrane_WatchFolder.qss");
    ASSERT_TRUE(qss.open(QIODevice::ReadOnly));
    QWidget list;
    // Set on the parent, since a style sheet applies to child widgets as well and each row below
    // is created as a child of this one.
    list.setStyleSheet(QString::fromUtf8(qss.readAll()));
    auto colourOf = [&](const char* level) {
        auto* row = new WatchFolderLogString("16-12-2026", "10:00:00", "text", level, &list);
        // Nothing is shown in this test, and a style sheet takes effect on a widget only when it
        // is polished. Without these calls the palette would still hold the default colours and
        // the three levels would look the same.
        row->ensurePolished();
        auto* details = row->findChild<QLabel*>("details");
        details->ensurePolished();
        return details->palette().color(QPalette::WindowText);
    };
    const QColor info = colourOf("Info"), success = colourOf("Success"), error = colourOf("Error");
    EXPECT_NE(info, success);
    EXPECT_NE(info, error);
    EXPECT_NE(success, error);
    // Compares channels instead of exact values, so the theme may change its shades as long as
    // errors lean to red and successes to green.
    EXPECT_GT(error.red(), error.green()) << "an error reads red";
    EXPECT_GT(success.green(), success.red()) << "a success reads green";
}

TEST_F(LogViewerTest, EntriesShowNewestFirstUnderAgeHeadingsAndMalformedLinesAreLeftOut)
{
    // Written oldest first, as a log grows, while the viewer must list in reverse. Both malformed
    // lines start with a valid level: one has two fields, the other four, and only lines with
    // three are shown. Four days falls under "Last 7 days", thirty under "More than a week ago".
    WriteLog(Line("Info", 30, "month") + Line("Error", 4, "four days") + "Info\tno date field\r\n" +
             Line("Success", 1, "yesterday") + Line("Info", 0, "today <b>1</b>") + Line("Info", 0, "today 2") +
             "Info\ta\tb\tc\r\n");
    WatchFolderLogViewer viewer(m_engine.get());
    EXPECT_EQ(Rows(viewer), QStringList({"# Today", "Info today 2", "Info today <b>1</b>", "# Yesterday",
                                         "Success yesterday", "# Last 7 days", "Error four days",
                                         "# More than a week ago", "Info month"}));
    EXPECT_TRUE(viewer.findChild<QPushButton*>("save")->isEnabled());
    // Logged names are text, never markup.
    auto* details = viewer.List()->itemWidget(viewer.List()->item(2))->findChild<QLabel*>("details");
    // With the default automatic format, a label would take "today <b>1</b>" for rich text and
    // hide the tags.
    EXPECT_EQ(details->textFormat(), Qt::PlainText);
}

TEST_F(LogViewerTest, ClearingEmptiesTheListAndTheFileAndSavingAppendsTxt)
{
    m_engine->SetWatchFolder(m_temp.filePath("w"));
    // Starting the mode writes the one log entry this test works with.
    m_engine->Enable(true);
    QString asked;
    // The third argument stands in for the file dialog. It records the proposed path and answers
    // with a name that has no suffix, so the viewer itself must add ".txt".
    WatchFolderLogViewer viewer(m_engine.get(), nullptr, [&](QWidget*, const QString& proposal) {
        asked = proposal;
        return m_temp.filePath("copy");
    });
    // The viewer announces the clearing through a signal, and the engine's slot empties the file.
    // Without this connection the check on the file size would fail.
    QObject::connect(&viewer, &WatchFolderLogViewer::ClearLog, m_engine.get(), &WatchFolder::WatchFolder::OnClearLog);
    // One heading and one entry.
    ASSERT_EQ(viewer.List()->count(), 2);
    viewer.findChild<QPushButton*>("save")->click();
    EXPECT_EQ(asked, QDir::toNativeSeparators(m_temp.filePath("w")) + QDir::separator() + "Log.txt");
    EXPECT_TRUE(QFile::exists(m_temp.filePath("copy.txt")));
    viewer.findChild<QPushButton*>("clear")->click();
    EXPECT_EQ(viewer.List()->count(), 0);
    EXPECT_FALSE(viewer.findChild<QPushButton*>("save")->isEnabled());
    EXPECT_EQ(QFileInfo(m_temp.filePath("Log.txt")).size(), 0);
    EXPECT_GT(QFileInfo(m_temp.filePath("copy.txt")).size(), 0) << "the saved copy stays";
}

// ---- settings dialog -------------------------------------------------------------------

class FakeLauncher : public Util::IAutoLauncher {
public:
    bool isRegistered(const QString& id) const override { return entries.count(id) > 0; }
    // Stores the executable in front of the arguments, so mid(1) gives the arguments alone.
    // Registering an id again replaces its entry and still counts as a change.
    void Register(const QString& id, const QString& executable, const QStringList& arguments) override
    {
        entries[id] = QStringList{executable} + arguments;
        ++changes;
    }
    void unregister(const QString& id) override
    {
        entries.erase(id);
        ++changes;
    }
    std::map<QString, QStringList> entries;
    // Counts calls, not differences, so a needless repeat of the same registration shows up as
    // well.
    int changes = 0;
};

// The dialog and the engine share one settings store, so the tests can read there what the dialog
// wrote.
class SettingsDialogTest : public testing::Test {
public:
    SettingsDialogTest()
    {
        WatchFolder::WatchFolder::Services services;
        services.settings = m_settings;
        services.logFile = m_temp.filePath("Log.txt");
        services.lockName = "transvelor-dialog-test-" + m_temp.path().toStdString();
        m_engine = std::make_unique<WatchFolder::WatchFolder>(services);
        m_dialog = std::make_unique<WatchFolderSettingsDialog>(nullptr);
        // The launcher passed in here is the fake, so no test touches the real login items of the
        // machine.
        m_dialog->Initialize(nullptr, m_engine.get(), nullptr, {m_settings, m_launcher});
    }
    QPushButton* Ok() const
    {
        return m_dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok);
    }
    QCheckBox* Box(const char* name) const { return m_dialog->findChild<QCheckBox*>(name); }

    QTemporaryDir m_temp;
    std::shared_ptr<App::IniSettingsStore> m_settings =
        std::make_shared<App::IniSettingsStore>(m_temp.filePath("s.ini"));
    std::shared_ptr<FakeLauncher> m_launcher = std::make_shared<FakeLauncher>();
    std::unique_ptr<WatchFolder::WatchFolder> m_engine;
    // Declared after the engine and so destroyed before it, because the dialog was given a raw
    // pointer to the engine.
    std::unique_ptr<WatchFolderSettingsDialog> m_dialog;
};

TEST_F(SettingsDialogTest, TheFirstStartAsksAboutTheTrayAndStoresTheChoicesWithTheLoginItem)
{
    const QString folder = QDir::toNativeSeparators(m_temp.filePath("watched"));
    // Queued before exec() below, which blocks. The step runs inside the dialog's loop, and its
    // click on OK is what lets exec() return.
    WhenModal([&](QDialog*) {
        m_dialog->Mediator()->SetDestinationDirectory(folder);
        EXPECT_EQ(m_dialog->GetDestinationComboBox()->currentText(), folder);
        // This platform's log-in, not another system's start.
        EXPECT_EQ(Box("autoStartCheck")->text(), QString("Run automatically when you log in"));
        Box("autoStartCheck")->setChecked(true);
        m_dialog->findChild<QRadioButton*>("deleteOriginals")->setChecked(true);
        Ok()->click();
    });
    // Created before exec(), since the tray notice comes up while that call is still running.
    AlertAnswerer answer(QMessageBox::Ok);
    EXPECT_EQ(m_dialog->exec(), QDialog::Accepted);
    EXPECT_EQ(answer.shown, 1);
    EXPECT_EQ(answer.lastText, QString("The program in Watch Folder mode will be minimized to tray"));
    EXPECT_EQ(m_settings->GetString(Settings::watchFolderDirectory, ""), folder.toStdString());
    // The default passed is the opposite of the expected value, so the check can pass only if the
    // choice was really stored. Choosing to delete originals is saved as not moving them.
    EXPECT_FALSE(m_settings->GetBool(Settings::watchFolderMoveOriginals, true));
    // The test has not created this folder; accepting the dialog must have done so.
    EXPECT_TRUE(QDir(folder).exists());
    ASSERT_EQ(m_launcher->entries.count("Tavrin Watch Folder"), 1u);
    // The first element is the path of the executable, which depends on where the test runs, so
    // just the arguments are compared.
    EXPECT_EQ(m_launcher->entries["Tavrin Watch Folder"].mid(1), QStringList({"--watch-folder"}));

    // A later start asks nothing, and an unchanged login item is left alone.
    const int changes = m_launcher->changes;
    WhenModal([&](QDialog*) { Ok()->click(); });
    AlertAnswerer none(QMessageBox::Ok);
    EXPECT_EQ(m_dialog->exec(), QDialog::Accepted);
    EXPECT_EQ(none.shown, 0);
    EXPECT_EQ(m_launcher->changes, changes);
}

TEST_F(SettingsDialogTest, CancelPutsBackTheTrayChoiceAndTheEmptyFolderKeepsTheDialogOpen)
{
    m_settings->SetBool(Settings::watchFolderShowTrayMessages, true);
    bool stayedOpen = false;
    WhenModal([&](QDialog* dialog) {
        // The tray choice reaches the settings as soon as the box is clicked, unlike the folder,
        // which is still unset at the end of this test. That is why Cancel has to restore it
        // actively.
        Box("showNotificationsCheck")->click();
        EXPECT_FALSE(m_settings->GetBool(Settings::watchFolderShowTrayMessages, true)) << "written at once";
        Ok()->click();
        // Read straight after the click on OK: a dialog that had accepted the empty folder would
        // already be hidden.
        stayedOpen = dialog->isVisible();
        m_dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_EQ(m_dialog->exec(), QDialog::Rejected);
    EXPECT_TRUE(stayedOpen) << "no folder, no start";
    // Here the default is false, so true can only be the restored value in the store.
    EXPECT_TRUE(m_settings->GetBool(Settings::watchFolderShowTrayMessages, false));
    // Getting the default back shows that the key was never written.
    EXPECT_EQ(m_settings->GetString(Settings::watchFolderDirectory, "none"), "none");
}

TEST_F(SettingsDialogTest, AFolderTypedIntoTheFieldIsTheOneWatched)
{
    // A folder watched before shows; the user types another over it.
    m_settings->SetString(Settings::watchFolderDirectory, QDir::toNativeSeparators(m_temp.filePath("before")).toStdString());
    const QString typed = QDir::toNativeSeparators(m_temp.filePath("typed/in"));
    WhenModal([&](QDialog*) {
        QComboBox* field = m_dialog->GetDestinationComboBox();
        ASSERT_TRUE(field->lineEdit());
        // Selects the earlier path, so that the typed text replaces it and is not added to it.
        field->lineEdit()->selectAll();
        // Sends single key presses, so the path arrives as a user's edit of the field and not as a
        // choice from the list.
        QTest::keyClicks(field->lineEdit(), typed);
        Ok()->click();
    });
    EXPECT_EQ(m_dialog->exec(), QDialog::Accepted);
    EXPECT_EQ(m_settings->GetString(Settings::watchFolderDirectory, ""), typed.toStdString());
    // Neither "typed" nor "in" existed before, so missing parent folders are created as well.
    EXPECT_TRUE(QDir(typed).exists());
}

TEST_F(SettingsDialogTest, TheLogButtonCountsEntriesNotYetViewed)
{
    m_engine->SetWatchFolder(m_temp.filePath("w"));
    m_engine->Enable(true);
    // Start, stop and start again write one entry each, which makes the 3 on the button.
    m_engine->Enable(false);
    m_engine->Enable(true);
    m_dialog->show();
    auto* viewLog = m_dialog->findChild<QPushButton*>("viewLog");
    EXPECT_EQ(viewLog->text(), QString("View Log (3)"));
    WhenModal([](QDialog* viewer) { viewer->reject(); });
    // Opens the viewer modally, so click() returns only after the step above has rejected it.
    // Having been opened once is enough to mark the entries as viewed, and the count disappears.
    viewLog->click();
    EXPECT_EQ(viewLog->text(), QString("View Log"));
    m_dialog->hide();
}

// ---- device dialog ---------------------------------------------------------------------

class DeviceDialogTest : public testing::Test {
public:
    // The members are built before this body runs, so the dialog receives the store before any
    // presets are loaded into it. It therefore has to look presets up when it is shown, not when
    // it is constructed.
    DeviceDialogTest()
    {
        const auto files = PresetsController::PresetFiles::Default();
        m_store->LoadPresets(files.standard, ioPath());
    }
    // Must stay above m_dialog, whose initialiser uses it.
    ClientAPI::PresetStoragePtr m_store = ClientAPI::PresetStorage::Create();
    DeviceDetectionDialog m_dialog{m_store, nullptr};
};

TEST_F(DeviceDialogTest, OneDeviceShowsItsNameAndTakingItReturnsTheRecord)
{
    const Device phone{"05AC", "12A8", "", "android_phone_1080p", "Phone"};
    WhenModal([&](QDialog*) {
        EXPECT_EQ(m_dialog.Ui().stackedWidget->currentWidget(), m_dialog.Ui().oneDevicePage);
        EXPECT_EQ(m_dialog.Ui().deviceLabel->text(), QString("Device: Phone"));
        // ShowDialog gets false as its second argument here, and the box for not showing the
        // device again stays hidden. The next test passes true and ticks it.
        EXPECT_TRUE(m_dialog.Ui().dontShowCheckBox->isHidden());
        EXPECT_FALSE(m_dialog.Ui().presetNameLabel->text().isEmpty());
        m_dialog.Ui().okButton->click();
    });
    std::vector<Device> dontShow;
    QObject::connect(&m_dialog, &DeviceDetectionDialog::DontShowDeviceAgain, [&](const Device& d) { dontShow.push_back(d); });
    // Returns 1 when the user confirms; a call that shows nothing returns 0, as a later test
    // checks.
    EXPECT_EQ(m_dialog.ShowDialog({phone}, false), 1);
    EXPECT_EQ(m_dialog.GetDevice().presetID, "android_phone_1080p");
    EXPECT_TRUE(dontShow.empty());
}

TEST_F(DeviceDialogTest, SharedNamesAreListedOnceAndApplyConfirmsTheLastRecordWithAPreset)
{
    const Device a{"0001", "0001", "", "mp3_320", "A"};
    // The three records named B share their first two fields and differ in the third and in the
    // preset. They make one entry in the list, and it stands for b2: the last of them whose preset
    // exists, since b3 names an unknown one.
    const Device b{"0002", "0002", "", "android_phone_720p", "B"};
    const Device b2{"0002", "0002", "0100", "tablet_1080p", "B"};
    const Device b3{"0002", "0002", "0200", "no_such_preset", "B"};
    WhenModal([&](QDialog*) {
        QComboBox* combo = m_dialog.Ui().devicesComboBox;
        EXPECT_EQ(m_dialog.Ui().stackedWidget->currentWidget(), m_dialog.Ui().multipleDevicePage);
        ASSERT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->itemText(0), QString("A"));
        EXPECT_EQ(combo->itemText(1), QString("B"));
        // The first entry is selected at the start, and its preset is for audio only.
        EXPECT_TRUE(m_dialog.Ui().presetParamsLabel->text().contains("No video"))
            << m_dialog.Ui().presetParamsLabel->text().toStdString();
        combo->setCurrentIndex(1);
        m_dialog.Ui().dontShowCheckBox->setChecked(true);
        m_dialog.Ui().okButton->click();
    });
    std::vector<Device> dontShow;
    QObject::connect(&m_dialog, &DeviceDetectionDialog::DontShowDeviceAgain, [&](const Device& d) { dontShow.push_back(d); });
    EXPECT_EQ(m_dialog.ShowDialog({a, b, b2, b3}, true), 1);
    EXPECT_EQ(m_dialog.GetDevice().presetID, "tablet_1080p") << "the record shown, not the one without preset";
    // One signal for the chosen record, not one for each record that shares the name.
    ASSERT_EQ(dontShow.size(), 1u);
    EXPECT_EQ(dontShow.front().presetID, "tablet_1080p");
}

TEST_F(DeviceDialogTest, AFirstRecordWithoutPresetShowsNothingAndAnEmptyListIsAFault)
{
    const Device none{"0001", "0001", "", "no_such_preset", "A"};
    const Device b{"0002", "0002", "", "android_phone_720p", "B"};
    // No step is queued for this call, so it has to return by itself; a dialog that opened would
    // block the test. The first record decides: b has a valid preset and still nothing is shown.
    EXPECT_EQ(m_dialog.ShowDialog({none, b}, true), 0);
    EXPECT_FALSE(m_dialog.isVisible());
    EXPECT_THROW(m_dialog.ShowDialog({}, true), std::logic_error);
}

// ---- current-preset card ---------------------------------------------------------------

QListWidgetItem PresetItem(int group, const QVariant& badge)
{
    // The item belongs to no list widget; it only carries the roles that the card reads.
    QListWidgetItem item;
    item.setData(IPresetsWidget::PresetIdRole, "id");
    item.setData(IPresetsWidget::PresetNameRole, "Name");
    item.setData(IPresetsWidget::PresetGroupTypeRole, group);
    item.setData(IPresetsWidget::FormatNameRole, "MP4");
    item.setData(IPresetsWidget::ResolutionRole, "1280x720");
    item.setData(IPresetsWidget::VideoCodecRole, "H.264");
    item.setData(IPresetsWidget::AudioCodecRole, "AAC");
    // An invalid badge leaves the acceleration role unset, which the card must treat differently
    // from the explicit value for no acceleration.
    if (badge.isValid())
        item.setData(IPresetsWidget::AccelerationRole, badge);
    return item;
}

TEST(CurrentPresetCardTest, ShowsAnItemsRolesAndKeepsThePreviousOneForAnItemWithoutId)
{
    CurrentPresetWidget card;
    // Group 1 is titled "Devices" and group 0 "Popular", while group 6, used next, has no title
    // and leaves the label empty.
    QListWidgetItem devices = PresetItem(1, int(IPresetsWidget::NvencIconRole));
    card.SetCurrentPresetItem(&devices);
    EXPECT_EQ(card.Ui().groupNameLabel->text(), QString("Devices"));
    EXPECT_EQ(card.Ui().presetNameLabel->text(), QString("Name"));
    EXPECT_EQ(card.Ui().resolutionValueLabel->text(), QString("1280x720"));
    EXPECT_EQ(card.Ui().accelerationStackedWidget->currentWidget(), card.Ui().nvidiaPage);

    QListWidgetItem noBadge = PresetItem(6, QVariant());
    card.SetCurrentPresetItem(&noBadge);
    EXPECT_EQ(card.Ui().groupNameLabel->text(), QString());
    EXPECT_EQ(card.Ui().accelerationStackedWidget->currentWidget(), card.Ui().nvidiaPage) << "no badge: page stays";
    // An explicit value for no acceleration does switch the page back to the default, unlike the
    // missing badge before it.
    QListWidgetItem none = PresetItem(0, int(IPresetsWidget::NoAccelerationRole));
    card.SetCurrentPresetItem(&none);
    EXPECT_EQ(card.Ui().accelerationStackedWidget->currentWidget(), card.Ui().defaultPage);

    // Has a name but no id, so the card must ignore it and keep the item set before.
    QListWidgetItem withoutId;
    withoutId.setData(IPresetsWidget::PresetNameRole, "Other");
    card.SetCurrentPresetItem(&withoutId);
    // Changes the label alone. Refilling then has to bring back "Name" and "Popular" from the last
    // item with an id, so neither "typed" nor "Other" may remain.
    card.SetPresetName("typed");
    card.RefillCurrentPresetItem();
    EXPECT_EQ(card.Ui().presetNameLabel->text(), QString("Name")) << "the remembered item shows again";
    EXPECT_EQ(card.Ui().groupNameLabel->text(), QString("Popular"));

    QSignalSpy settings(&card, &CurrentPresetWidget::SettingsButtonClicked);
    QSignalSpy formats(&card, &CurrentPresetWidget::AllFormatsButtonClicked);
    card.Ui().customizeButton->click();
    card.Ui().allFormatsButton->click();
    EXPECT_EQ(settings.count(), 1);
    EXPECT_EQ(formats.count(), 1);
    // Renders the card into a pixmap that is thrown away, so its painting code runs although no
    // window is shown.
    card.grab();
}

}  // namespace
}  // namespace Tavrin::Test
