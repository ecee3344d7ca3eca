// The presets controller over the shipped catalogue, a recording panel and filler, and
// scripted device detection and preset editor.
#include "App/Customization/ConfigFile.h"
#include "App/Customization/CustomizationManager.h"
#include "App/Settings/IniSettingsStore.h"
#include "Conf/Preset.h"
#include "Core/IOException.h"
#include "mocks/FakePresetsFiller.h"
#include "mocks/FakePresetsWidget.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/DeviceDetector/DeviceDetectionDialog.h"
#include "src/Applications/Ostrane/DeviceDetector/DeviceDetector.h"
#include "src/Applications/Ostrane/Presets/Details/PresetCollectionPanelProxy.h"
#include "src/Applications/Ostrane/Presets/PresetDialog.h"
#include "src/Applications/Ostrane/Presets/PresetsController.h"
#include "src/Applications/Ostrane/Presets/PresetsHistoryManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace Tavrin::Test {
namespace {

using Ids = std::vector<std::string>;

// Stands in for the hardware scan. Tests set devices to say what is plugged in, and read asked and
// disabled to see what the controller wanted from it.
class ScriptedDetector : public DeviceDetector {
public:
    bool Initialize() override { return initialized; }
    std::list<Device> GetDevices(bool detectAnyway) override
    {
        // Recorded before answering, so an empty list proves that the controller stopped before it
        // asked for devices.
        asked.push_back(detectAnyway);
        return devices;
    }
    void DisableDevice(const Device& device) override { disabled.push_back(device); }

    bool initialized = true;
    std::list<Device> devices;
    std::vector<bool> asked;
    std::vector<Device> disabled;
};

// Answers without opening a window. It declines by default, and when told to accept it picks the
// first device of the list, as a user would by clicking.
class ScriptedDeviceDialog : public DeviceDetectionDialog {
public:
    using DeviceDetectionDialog::DeviceDetectionDialog;
    int ShowDialog(const std::list<Device>& devices, bool allowDontShowAgain) override
    {
        // Keeps the number of devices and whether the user was allowed to switch off further
        // offers, one entry per showing.
        shown.emplace_back(devices.size(), allowDontShowAgain);
        if (answer == Accepted && !devices.empty())
            m_device = devices.front();
        return answer;
    }
    int answer = Rejected;
    std::vector<std::pair<std::size_t, bool>> shown;
};

// An editor that answers at once, with a user preset stored as the real editor stores it.
class ScriptedPresetDialog : public Gui::PresetDialog {
public:
    using Gui::PresetDialog::PresetDialog;
    int exec() override
    {
        // A refusal stores nothing and leaves m_result as it was.
        if (answer != Accepted)
            return answer;
        // Builds on the first offered preset, so an accepted run needs a list that isn't empty.
        Core::Property root = m_presets.front()->GetRoot();
        root.SetChildT(Conf::IPreset::KEY_NAME, std::string("Mine"));
        // The preset enters the storage before exec() returns, so the controller's reactions to a
        // new user preset run while the editor is still open.
        m_result = m_storage->AddPreset(Conf::Preset::Create(root));
        return answer;
    }
    int answer = Accepted;
};

// What the editor was opened with. It's copied when the dialog is made because the dialog belongs
// to the controller and may be gone by the time a test looks.
struct EditorSeen {
    std::vector<std::string> presetIds;
    std::vector<std::string> tags;
    std::string current;
};

// Builds a controller from real presets and settings and scripted surroundings. A test first sets
// the inputs (groups, popular rows, customization, answers), then calls Create(), then reads what
// the panel, the filler, the detector and m_configured recorded.
class PresetsControllerTest : public testing::Test {
protected:
    PresetsControllerTest()
    {
        m_files = PresetsController::PresetFiles::Default();
        // The shipped catalogue is used as it is, but user presets go to the temporary directory,
        // so a test can't touch the real file of whoever runs it.
        m_files.user = ioPath::from(m_temp.filePath("UserPresets.json"));
        GivenCustomization("DEFAULT_PRESET_ID=mp3_192\n");
    }

    // Writes the lines into a fresh ini file and loads it. Call it before Create(), because
    // MakeOptions() hands over the manager that m_customization holds at that moment.
    void GivenCustomization(const QByteArray& general)
    {
        QFile f(m_temp.filePath("Custom.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[General]\n" + general);
        // Closing flushes the text to disk before the manager reads the file.
        f.close();
        m_customization = std::make_shared<App::CustomizationManager>(ioPath::from(f.fileName()));
    }

    // Puts a group tile on a page of the scripted filler. It has to come before Create(), since
    // the filler gets a copy of the maps; the same page and tag given again replace the earlier
    // ids.
    void GivenGroup(PresetGroupType page, const std::string& tag, Ids ids) { m_maps[page][tag] = std::move(ids); }

    // The factories replace the controller's collaborators with recording ones. They capture this,
    // so the fixture has to outlive the controller.
    PresetsController::Options MakeOptions()
    {
        PresetsController::Options o;
        o.settings = m_settings;
        o.customization = m_customization;
        o.files = m_files;
        o.makeFiller = [this](ClientAPI::PresetStoragePtr) {
            auto filler = std::make_unique<FakePresetsFiller>(m_settings);
            filler->maps = m_maps;
            filler->extraFeatured = m_featured;
            // The controller owns the filler and the fixture just watches it. The pointer is good
            // while that controller lives, and the next Create() sets it anew; the same goes for
            // m_detector.
            m_filler = filler.get();
            return filler;
        };
        o.makeDeviceDetector = [this] {
            auto detector = std::make_unique<ScriptedDetector>();
            // Copied in before the controller can call Initialize(), so a failing set-up has to be
            // requested before Create().
            detector->initialized = m_detectorInitializes;
            m_detector = detector.get();
            return detector;
        };
        o.makeDeviceDialog = [this](ClientAPI::PresetStoragePtr store, QWidget* parent) {
            m_deviceDialog = new ScriptedDeviceDialog(std::move(store), parent);
            return m_deviceDialog;
        };
        o.makePresetDialog = [this](std::shared_ptr<App::ISettingsManager> settings, ClientAPI::PresetStoragePtr store,
                                    std::vector<Conf::IPresetPtr> presets, Conf::IPresetPtr current, QWidget* parent) {
            auto dialog = std::make_unique<ScriptedPresetDialog>(settings, store, presets, current, false, parent);
            // Read when the editor is opened, so a test may still change m_editorAnswer after
            // Create().
            dialog->answer = m_editorAnswer;
            m_editorSeen = EditorSeen{};
            for (const auto& p : presets)
                m_editorSeen.presetIds.push_back(p->GetId());
            m_editorSeen.current = current ? current->GetId() : "";
            // Tests compare this with null to see whether an editor was opened at all. They don't
            // look inside, because the controller owns the dialog.
            m_editor = dialog.get();
            return dialog;
        };
        return o;
    }

    // Makes the controller, with a null panel if asked. To simulate a restart, reset m_controller
    // first: make_unique finishes building the new controller before the assignment would destroy
    // the old one, so the old one's last writes would come too late to be read.
    void Create(bool withPanel = true)
    {
        m_controller = std::make_unique<PresetsController>(withPanel ? &m_panel : nullptr, nullptr, MakeOptions());
        // Connected after construction, so m_configured holds what is announced later, for example
        // by LoadLastUsedPreset().
        QObject::connect(m_controller.get(), &PresetsController::PresetConfigured,
                         [this](const Conf::IPresetPtr& p) { m_configured.push_back(p ? p->GetId() : "null"); });
    }

    std::string CurrentId() const
    {
        const auto p = m_controller->GetCurrentPreset();
        return p ? p->GetId() : "";
    }

    // The ids on the popular page from top to bottom, taken from the item data of the rows.
    Ids FeaturedRows()
    {
        Ids rows;
        QListWidget* list = m_panel.GetListWidgetByGroup(TypeFeatured);
        for (int i = 0; i < list->count(); ++i)
            rows.push_back(list->item(i)->data(IPresetsWidget::PresetIdRole).toString().toStdString());
        return rows;
    }

    // Reads the history through a manager of its own, so it shows what reached the settings. The
    // order is oldest first, the reverse of the popular page.
    Ids StoredHistory() const
    {
        PresetsHistoryManager history(m_settings);
        history.LoadLastUsed();
        return Ids(history.GetHistory().begin(), history.GetHistory().end());
    }

    // Chooses a row as the panel reports it.
    void Choose(const std::string& id, int group)
    {
        // The list owns the row and dies at the end of this function. That works because the
        // signal is handled during the emit, so a handler must not keep the item.
        QListWidget list;
        emit m_panel.CurrentPresetChanged(FakePresetsWidget::AddPresetRow(&list, id, group));
    }

    QTemporaryDir m_temp;
    std::shared_ptr<App::IniSettingsStore> m_settings =
        std::make_shared<App::IniSettingsStore>(m_temp.filePath("settings.ini"));
    std::shared_ptr<App::CustomizationManager> m_customization;
    PresetsController::PresetFiles m_files;
    std::map<PresetGroupType, IPresetsFiller::TagMap> m_maps;
    Ids m_featured;
    bool m_detectorInitializes = true;
    int m_editorAnswer = QDialog::Accepted;
    FakePresetsWidget m_panel;
    FakePresetsFiller* m_filler = nullptr;
    ScriptedDetector* m_detector = nullptr;
    ScriptedDeviceDialog* m_deviceDialog = nullptr;
    ScriptedPresetDialog* m_editor = nullptr;
    EditorSeen m_editorSeen;
    // Declared after the panel and the settings, so it's destroyed before them and can still reach
    // both while it shuts down.
    std::unique_ptr<PresetsController> m_controller;
    Ids m_configured;
};

TEST_F(PresetsControllerTest, ConstructionFillsEveryPageAndTheSearchListWithTheirFilters)
{
    GivenGroup(TypeVideo, "format_mp4", {"mp4_h264_original"});
    // One tag on each of the two pages is foreign to it, format_m4a on video and format_mp4 on
    // audio, so the filters have something to remove.
    GivenGroup(TypeVideo, "format_m4a", {"m4a_aac_256"});
    GivenGroup(TypeAudio, "format_mp3", {"mp3_192"});
    GivenGroup(TypeAudio, "format_mp4", {"mp4_h264_original"});
    Create();
    EXPECT_EQ(m_panel.calls.front(), "Initialize");
    EXPECT_EQ(m_panel.store, m_controller->GetPresetStorage());
    EXPECT_TRUE(m_panel.calls.contains("UpdateUserPresetsTab"));
    EXPECT_EQ(m_filler->featuredFills, 1);
    for (PresetGroupType page : {TypeDevices, TypeVideo, TypeAudio, TypeImages, TypeUserPresets})
        EXPECT_EQ(m_filler->fills[page], 1) << page;
    // The search list isn't filtered: it has a row for each preset in the storage.
    EXPECT_EQ(m_filler->searchRows, m_controller->GetPresetStorage()->GetPresets().size());
    // Each page keeps only the tags its filter lets through.
    EXPECT_EQ(m_panel.GetListWidgetByGroup(TypeVideo)->count(), 1);
    EXPECT_EQ(m_panel.GetListWidgetByGroup(TypeAudio)->count(), 1);
    // A tag that was filtered out doesn't count as a group either, so its preset is reported as
    // belonging to none.
    EXPECT_EQ(m_controller->GetPresetGroupByName("m4a_aac_256"), TypeNoGroup);
    EXPECT_EQ(m_controller->GetPresetGroupByName("mp3_192"), TypeAudio);

    // A language change refills everything.
    emit m_panel.NeedToRefillPresets();
    // The counters go from 1 to 2, which shows one refill per signal.
    EXPECT_EQ(m_filler->featuredFills, 2);
    EXPECT_EQ(m_filler->fills[TypeImages], 2);
}

TEST_F(PresetsControllerTest, TabClicksAreRelayedUnchanged)
{
    Create();
    QSignalSpy relayed(m_controller.get(), &PresetsController::OnDevicesTabClicked);
    emit m_panel.DevicesTabClicked(4);
    ASSERT_EQ(relayed.count(), 1);
    EXPECT_EQ(relayed.front().front().toInt(), 4);
}

TEST_F(PresetsControllerTest, AMissingCatalogueIsToldToTheUserAndRethrown)
{
    // The directory doesn't exist, so loading the shipped presets fails inside the constructor.
    m_files.standard = ioPath::from(m_temp.filePath("nowhere/Presets.json"));
    QString text;
    QTimer timer;
    // The message box blocks inside Create(), so the test can't close it from the next statement.
    // The timer fires in the box's own event loop, notes the text and dismisses it; until a box
    // appears it does nothing and tries again 10 ms later.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text() + box->informativeText();
            box->reject();
        }
    });
    timer.start(10);
    // Telling the user isn't enough: the exception has to come through as well, so the caller
    // knows there is no controller.
    EXPECT_THROW(Create(), Core::IOException);
    EXPECT_TRUE(text.contains("The program can't start because Presets.json is missing from your computer.")) << text.toStdString();
}

TEST_F(PresetsControllerTest, APanelWithoutTheSignalsIsRefused)
{
    // Its widget is a bare QWidget without the panel's signals. The constructor must notice that
    // the connections can't be made and throw, rather than leave a panel that doesn't respond.
    class SilentPanel : public FakePresetsWidget {
    public:
        QWidget* AsWidget() override { return &m_plain; }
        QWidget m_plain;
    } panel;
    EXPECT_THROW(PresetsController(&panel, nullptr, MakeOptions()), std::logic_error);
}

// A tab name and the pages that the panel is told to show for it. An empty list means the name is
// ignored.
struct TabCase {
    const char* name;
    std::string tab;
    std::vector<IPresetsWidget::DisplayMode> shown;
};

class PlatformTabTest : public PresetsControllerTest, public testing::WithParamInterface<TabCase> {};

TEST_P(PlatformTabTest, ShowsThePageOfTheName)
{
    Create();
    m_controller->SwitchPresetsTab(GetParam().tab);
    // Compares the whole list, so construction must not have switched pages by itself.
    EXPECT_EQ(m_panel.displayModes, GetParam().shown);
}

// Names must match exactly: another case or a trailing space leaves the page alone. "VideoTab"
// leads to the popular page, not to the video page.
INSTANTIATE_TEST_SUITE_P(
    Names, PlatformTabTest,
    testing::Values(TabCase{"VideoIsPopular", "VideoTab", {IPresetsWidget::Featured}},
                    TabCase{"Audio", "AudioTab", {IPresetsWidget::Audio}},
                    TabCase{"Photo", "PhotoTab", {IPresetsWidget::Images}},
                    TabCase{"LowerCase", "videotab", {}}, TabCase{"UpperCase", "AUDIOTAB", {}},
                    TabCase{"Padded", "PhotoTab ", {}}, TabCase{"Other", "DevicesTab", {}}, TabCase{"Empty", "", {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PresetsControllerTest, AGroupTileOpensItsPresetsInReverseStoreOrderOnGroupPagesOnly)
{
    GivenGroup(TypeDevices, "device_phones", {"A", "B", "C"});
    Create();
    QListWidget* devices = m_panel.GetListWidgetByGroup(TypeDevices);
    ASSERT_EQ(devices->count(), 1);
    // These pages have no group tiles, so activating one there must open nothing, even though the
    // tile itself is known.
    for (int tab : {TypeFeatured, TypeUserPresets, TypeNoGroup}) {
        emit m_panel.TabIndexChanged(tab);
        emit m_panel.GroupItemActivated(devices->item(0));
        EXPECT_FALSE(m_panel.calls.contains("ShowPresetGroup")) << tab;
    }
    emit m_panel.TabIndexChanged(TypeDevices);
    QListWidget other;
    // Neither a tag without a group nor a plain preset row may open anything, although the devices
    // page is showing.
    emit m_panel.GroupItemActivated(FakePresetsWidget::AddGroupRow(&other, "device_unknown"));
    emit m_panel.GroupItemActivated(FakePresetsWidget::AddPresetRow(&other, "A", 1));
    EXPECT_FALSE(m_panel.calls.contains("ShowPresetGroup"));
    emit m_panel.GroupItemActivated(devices->item(0));
    // The group was given as A, B, C and is shown as C, B, A.
    EXPECT_EQ(m_panel.shownGroup, (Ids{"C", "B", "A"}));
    // The panel also gets the position of the clicked tile within its list.
    EXPECT_EQ(m_panel.shownGroupRect, devices->visualItemRect(devices->item(0)));
}

TEST_F(PresetsControllerTest, APresetUnderSeveralTagsIsFoundUnderTheLastOrTheFirst)
{
    // Given in the order b, a, c to show that the order of the tag names decides, not the order of
    // insertion.
    GivenGroup(TypeDevices, "device_b", {"android_phone_1080p"});
    GivenGroup(TypeDevices, "device_a", {"android_phone_1080p", "smart_tv_4k"});
    GivenGroup(TypeDevices, "device_c", {"android_phone_1080p"});
    GivenGroup(TypeVideo, "format_mp4", {"android_phone_1080p"});
    Create();
    // The preset is in a device group and in a video group; the device page wins.
    EXPECT_EQ(m_controller->GetPresetGroupByName("android_phone_1080p"), TypeDevices);
    // The two lookups differ on purpose of the page: this one takes the page as an argument and
    // gives the last matching tag, while GetGroupForPreset() uses the open page and gives the
    // first, device_a.
    EXPECT_EQ(m_controller->GetGroupNameByPresetName("android_phone_1080p", TypeDevices), "device_c");
    EXPECT_EQ(m_controller->GetGroupNameByPresetName("android_phone_1080p", TypeVideo), "format_mp4");
    EXPECT_EQ(m_controller->GetGroupNameByPresetName("android_phone_1080p", TypeUserPresets), "");
    const auto preset = m_controller->GetPresetStorage()->GetPreset("android_phone_1080p");
    EXPECT_EQ(m_controller->GetGroupForPreset(preset), "");  // the popular page
    emit m_panel.TabIndexChanged(TypeDevices);
    EXPECT_EQ(m_controller->GetGroupForPreset(preset), "device_a");
}

TEST_F(PresetsControllerTest, AChosenRowBecomesCurrentAndReachesListenersOnce)
{
    GivenGroup(TypeAudio, "format_mp3", {"mp3_192"});
    Create();
    // Create() has already recorded calls while filling the panel. Clearing them lets the exact
    // comparisons below see what the choice alone caused.
    m_panel.calls.clear();
    Choose("mp3_192", TypeFeatured);
    EXPECT_EQ(CurrentId(), "mp3_192");
    EXPECT_EQ(m_configured, Ids{"mp3_192"});
    // The proxy is a single shared instance that outlives a test, so its container is checked
    // right after the choice that sets it.
    EXPECT_EQ(Converter::Presets::Details::PresetCollectionPanelProxy::GetInstance()->GetContainer(), "mp3");
    EXPECT_EQ(m_settings->GetInt(Gui::Settings::lastUsedPresetType, -1), TypeFeatured);
    // A popular row marks the group that holds its preset.
    EXPECT_EQ(m_panel.calls, (QStringList{"UpdateSelectedPreset", "SetPresetGroupSelected format_mp3 3"}));

    // A preset in no group: current, and no group is marked.
    m_panel.calls.clear();
    Choose("mkv_h264_original", TypeFeatured);
    EXPECT_EQ(CurrentId(), "mkv_h264_original");
    EXPECT_EQ(m_panel.calls, QStringList{"UpdateSelectedPreset"});

    // A search row (kind 6) marks nothing either.
    m_panel.calls.clear();
    Choose("mp3_192", TypeNoGroup);
    EXPECT_EQ(m_panel.calls, QStringList{"UpdateSelectedPreset"});
    // The kind of the row is stored even for a search row that belongs to no group.
    EXPECT_EQ(m_settings->GetInt(Gui::Settings::lastUsedPresetType, -1), TypeNoGroup);
}

TEST_F(PresetsControllerTest, RowsWithoutAKnownPresetLeaveTheCurrentOne)
{
    Create();
    Choose("mp3_192", TypeAudio);
    m_configured.clear();
    // The row claims to be a video preset but its id is unknown. Neither the current preset nor
    // the stored kind may change, so the kind is still TypeAudio at the end.
    Choose("no_such_preset", TypeVideo);
    QListWidget list;
    // A group row carries no preset, and a null item can arrive when a list has no current row;
    // both have to be ignored.
    emit m_panel.CurrentPresetChanged(FakePresetsWidget::AddGroupRow(&list, "format_mp4"));
    emit m_panel.CurrentPresetChanged(nullptr);
    EXPECT_EQ(CurrentId(), "mp3_192");
    EXPECT_TRUE(m_configured.empty());
    EXPECT_EQ(m_settings->GetInt(Gui::Settings::lastUsedPresetType, -1), TypeAudio);
}

// The start rule: the preset of the last run, else the customization's default, else the
// first popular row.
struct StartCase {
    // One starting situation and its outcome. An empty lastUsed leaves the setting unwritten, as
    // on a first run.
    const char* name;
    std::string lastUsed;       // stored start preset id
    QByteArray customization;   // [General] lines
    Ids featured;               // rows of the popular page besides the history
    std::string expected;       // empty: no current preset
    // True where the start preset came from a fallback. A preset taken over from the last run is
    // not entered again.
    bool entersHistory;
};

class StartPresetTest : public PresetsControllerTest, public testing::WithParamInterface<StartCase> {};

TEST_P(StartPresetTest, PicksTheStartPreset)
{
    const StartCase& c = GetParam();
    if (!c.lastUsed.empty())
        m_settings->SetString(Gui::Settings::lastUsedPresetId, c.lastUsed);
    // TypeImages is the 4 in the expected SetCurrentPreset call. It's an unlikely kind for most of
    // these presets, so it shows that the stored value is passed on rather than worked out afresh.
    m_settings->SetInt(Gui::Settings::lastUsedPresetType, TypeImages);
    GivenCustomization(c.customization);
    // Set before Create(), since the filler copies the extra rows when it is made.
    m_featured = c.featured;
    Create();
    m_panel.calls.clear();
    m_controller->LoadLastUsedPreset();

    EXPECT_EQ(CurrentId(), c.expected);
    if (c.expected.empty()) {
        // With nothing to start from, listeners hear nothing and the panel isn't called, not even
        // to clear its selection.
        EXPECT_TRUE(m_configured.empty());
        EXPECT_TRUE(m_panel.calls.isEmpty());
        EXPECT_TRUE(StoredHistory().empty());
        return;
    }
    EXPECT_EQ(m_configured, Ids{c.expected});
    // The stored kind travels with the preset, whichever step found it.
    EXPECT_TRUE(m_panel.calls.contains(QString("SetCurrentPreset %1 4").arg(QString::fromStdString(c.expected))));
    // The selection comes last, after the preset has become current.
    EXPECT_EQ(m_panel.calls.back(), QString("SetSelectedPreset %1").arg(QString::fromStdString(c.expected)));
    if (c.entersHistory) {
        EXPECT_EQ(StoredHistory(), Ids{c.expected});
        // A preset that entered the history is also at the top of the popular page right away.
        EXPECT_EQ(FeaturedRows().front(), c.expected);
    } else {
        EXPECT_TRUE(StoredHistory().empty());
    }
}

// The cases go down the rule step by step. An id that no longer exists counts as missing and moves
// on to the next step, except at the last one: an unknown first popular row leaves no current
// preset.
INSTANTIATE_TEST_SUITE_P(
    Rule, StartPresetTest,
    testing::Values(
        StartCase{"LastRun", "mkv_h264_original", "DEFAULT_PRESET_ID=mp3_192\n", {"png"}, "mkv_h264_original", false},
        StartCase{"FirstRunTakesTheCustomizationsDefault", "", "DEFAULT_PRESET_ID=mp3_192\n", {"png"}, "mp3_192", true},
        StartCase{"DeletedLastPresetFallsBack", "a_deleted_user_preset", "DEFAULT_PRESET_ID=mp3_192\n", {}, "mp3_192",
                  true},
        StartCase{"NoDefaultInTheCustomization", "", "", {"png", "jpg"}, "png", true},
        StartCase{"EmptyDefault", "", "DEFAULT_PRESET_ID=\n", {"png"}, "png", true},
        StartCase{"UnknownDefault", "", "DEFAULT_PRESET_ID=no_such_preset\n", {"jpg"}, "jpg", true},
        StartCase{"UnknownFirstRow", "", "", {"no_such_preset"}, "", false},
        StartCase{"NothingAtAll", "", "", {}, "", false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PresetsControllerTest, WithoutAPanelTheStartPresetBecomesCurrentDirectly)
{
    // Without a panel there are no rows to select, so the controller has to set the preset itself
    // and still announce it and record it.
    Create(false);
    m_controller->LoadLastUsedPreset();
    EXPECT_EQ(CurrentId(), "mp3_192");
    EXPECT_EQ(m_configured, Ids{"mp3_192"});
    EXPECT_EQ(StoredHistory(), Ids{"mp3_192"});

    // No default preset named: the first default preset of the catalogue.
    m_controller.reset();
    // The first controller left its preset in the settings. Both entries must go, or the second
    // start would take that preset as the last run's.
    m_settings->Remove(Gui::Settings::lastUsedPresetId);
    m_settings->Remove(Gui::Settings::lastUsedPresetsHistory);
    m_configured.clear();
    GivenCustomization("");
    Create(false);
    m_controller->LoadLastUsedPreset();
    std::vector<Conf::IPresetPtr> defaults;
    // The key serves as a tag here, which collects the presets that the catalogue marks as
    // default.
    m_controller->GetPresetStorage()->GetPresetsByTag(Conf::IPreset::KEY_DEFAULT_PRESET, defaults);
    ASSERT_FALSE(defaults.empty());
    EXPECT_EQ(m_configured, Ids{defaults.front()->GetId()});
}

TEST_F(PresetsControllerTest, TheCurrentPresetIsTheNextRunsStartPreset)
{
    Create();
    m_controller->LoadLastUsedPreset();
    Choose("mkv_h264_original", TypeVideo);
    m_controller.reset();
    // Read after the controller is gone, so whatever it writes on shutdown is included.
    EXPECT_EQ(m_settings->GetString(Gui::Settings::lastUsedPresetId, {}), "mkv_h264_original");

    m_configured.clear();
    Create();
    m_controller->LoadLastUsedPreset();
    EXPECT_EQ(m_configured, Ids{"mkv_h264_original"});
    // The kind survives the restart together with the id, so the panel can go back to the right
    // page.
    EXPECT_EQ(m_settings->GetInt(Gui::Settings::lastUsedPresetType, -1), TypeVideo);
}

TEST_F(PresetsControllerTest, ConversionsRecordTheCurrentPresetNewestFirstOnThePopularPage)
{
    // A short history, so that five conversions overflow it: of the five ids below the first two
    // drop out and the last three stay.
    m_settings->SetInt(Settings::featuredPresetsHistoryLength, 3);
    Create();
    // Without a current preset the call must do nothing, not store an empty id.
    m_controller->SaveCurrentPresetToHistory();  // no current preset yet
    EXPECT_TRUE(StoredHistory().empty());
    for (const char* id : {"mp4_h264_original", "mp3_192", "png", "jpg", "mkv_h264_original"}) {
        Choose(id, TypeFeatured);
        m_controller->SaveCurrentPresetToHistory();
    }
    EXPECT_EQ(StoredHistory(), (Ids{"png", "jpg", "mkv_h264_original"}));
    // The page shows the stored history backwards, with the newest preset on top.
    EXPECT_EQ(FeaturedRows(), (Ids{"mkv_h264_original", "jpg", "png"}));

    // Removing a row takes out that one and keeps the order of the others.
    emit m_panel.RemoveFromFeaturedClicked("jpg");
    EXPECT_EQ(FeaturedRows(), (Ids{"mkv_h264_original", "png"}));
}

TEST_F(PresetsControllerTest, TheAcceptedEditorsPresetBecomesCurrentAsAUserPreset)
{
    GivenGroup(TypeVideo, "format_mp4", {"mp4_h264_original", "mp4_h264_hd"});
    Create();
    // The editor needs a preset to start from, so without a current one the click has no effect.
    m_controller->OnConfigurePresetClicked();  // no current preset: nothing opens
    EXPECT_EQ(m_editor, nullptr);

    Choose("mp4_h264_hd", TypeVideo);
    // The open page matters: the controller looks up the preset's group there and finds
    // format_mp4. On the popular page, which has no groups, it would find none.
    emit m_panel.TabIndexChanged(TypeVideo);
    m_configured.clear();
    // The editor offers the presets of the tag under which the page shows the preset.
    std::vector<Conf::IPresetPtr> tagged;
    m_controller->GetPresetStorage()->GetPresetsByTag("format_mp4", tagged);
    m_controller->OnConfigurePresetClicked();
    ASSERT_NE(m_editor, nullptr);
    EXPECT_EQ(m_editorSeen.current, "mp4_h264_hd");
    // The offer comes from the storage by tag, not from the two ids that were put on the page
    // above.
    EXPECT_EQ(m_editorSeen.presetIds.size(), tagged.size());

    // The current preset is now the stored user preset and no longer mp4_h264_hd.
    const std::string id = CurrentId();
    const auto stored = m_controller->GetPresetStorage()->GetPreset(id);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->IsUserPreset());
    EXPECT_EQ(stored->GetName(), "Mine");
    // The 5 is TypeUserPresets: the new preset is made current as a row of the user's own page.
    EXPECT_TRUE(m_panel.calls.contains(QString("SetCurrentPreset %1 5").arg(QString::fromStdString(id))));
    ASSERT_FALSE(m_configured.empty());
    EXPECT_EQ(m_configured.back(), id);
    EXPECT_EQ(m_settings->GetInt(Gui::Settings::lastUsedPresetType, -1), TypeUserPresets);
    // Adding it saved the user presets and showed their page.
    EXPECT_TRUE(QFile::exists(m_temp.filePath("UserPresets.json")));
    EXPECT_EQ(m_panel.displayModes.back(), IPresetsWidget::UserPresets);
}

TEST_F(PresetsControllerTest, ARejectedEditorChangesNothing)
{
    m_editorAnswer = QDialog::Rejected;
    Create();
    Choose("mp3_192", TypeAudio);
    m_configured.clear();
    m_controller->OnConfigurePresetClicked();
    // Shows that the editor did open, so the unchanged state below comes from the refusal and not
    // from a click that was ignored.
    ASSERT_NE(m_editor, nullptr);
    EXPECT_EQ(CurrentId(), "mp3_192");
    EXPECT_TRUE(m_configured.empty());
}

TEST_F(PresetsControllerTest, DeletingAUserPresetReplacesTheCurrentPresetOnlyWhenItWasThatOne)
{
    Create();
    const auto store = m_controller->GetPresetStorage();
    // Both user presets are made from the same shipped one and differ in name. They get separate
    // ids, which lets the test delete one and keep the other.
    Core::Property root = store->GetPreset("mp3_192")->GetRoot();
    root.SetChildT(Conf::IPreset::KEY_NAME, std::string("Mine"));
    const auto mine = store->AddPreset(Conf::Preset::Create(root));
    root.SetChildT(Conf::IPreset::KEY_NAME, std::string("Other"));
    const auto other = store->AddPreset(Conf::Preset::Create(root));
    Choose(mine->GetId(), TypeUserPresets);

    m_configured.clear();
    // Deleting a preset that isn't current brings up the user's page but leaves the current
    // preset, and listeners hear nothing.
    ASSERT_TRUE(store->DeletePreset(other));
    EXPECT_EQ(CurrentId(), mine->GetId());
    EXPECT_TRUE(m_configured.empty());
    EXPECT_EQ(m_panel.displayModes.back(), IPresetsWidget::UserPresets);

    ASSERT_TRUE(store->DeletePreset(mine));
    // The start rule's fallback is used again, and listeners are told once.
    EXPECT_EQ(CurrentId(), "mp3_192");  // the customization's default
    EXPECT_EQ(m_configured, Ids{"mp3_192"});
    // Both deletions reached the user's file.
    PresetsController::PresetFiles files = m_files;
    // A new storage loads the same two files, so the check covers what was written to disk and not
    // just the lists in memory.
    auto reloaded = ClientAPI::PresetStorage::Create();
    reloaded->LoadPresets(files.standard, files.user);
    EXPECT_FALSE(reloaded->GetPreset(mine->GetId()));
    EXPECT_FALSE(reloaded->GetPreset(other->GetId()));
}

// A user presets file cut short (a crash while it was written, a full disk) is kept aside and
// the user told once; the next preset the user makes must not take the old ones' place.
TEST_F(PresetsControllerTest, ADamagedUserPresetsFileIsKeptAsideAndToldOnce)
{
    Create();
    const auto store = m_controller->GetPresetStorage();
    Core::Property root = store->GetPreset("mp3_192")->GetRoot();
    for (const char* name : {"First", "Second"}) {
        root.SetChildT(Conf::IPreset::KEY_NAME, std::string(name));
        store->AddPreset(Conf::Preset::Create(root));
    }
    // The controller has to be gone before the file is cut, or a later save could write the
    // presets back whole.
    m_controller.reset();
    const QString user = m_files.user.toQString();
    QFile file(user);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray whole = file.readAll();
    ASSERT_TRUE(whole.contains("Second"));
    // Half the length ends in the middle of the JSON text, so the file can no longer be parsed.
    file.resize(whole.size() / 2);
    file.close();
    // The kept copy must hold exactly these bytes, so the user or support can still recover
    // something from it.
    const QByteArray half = whole.left(whole.size() / 2);

    // Collects the texts of the visible warning boxes and closes them, so a second call reports
    // new boxes only. The box is found by its object name, which keeps other message boxes out.
    const auto told = [] {
        QStringList texts;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->objectName() == "damagedUserPresetsAlertBox" && box->isVisible()) {
                texts << box->text();
                box->done(QMessageBox::Ok);
            }
        return texts;
    };
    Create();
    const QString kept = user + ".damaged";
    // Create() has returned while the box is still open, so this warning doesn't hold up the
    // start, unlike the one about a missing catalogue.
    const QStringList texts = told();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.front().contains(kept)) << texts.front().toStdString();
    root.SetChildT(Conf::IPreset::KEY_NAME, std::string("Third"));
    // Adding a preset saves the user's file again under its usual name. The check below shows that
    // this leaves the kept copy alone.
    m_controller->GetPresetStorage()->AddPreset(Conf::Preset::Create(root));
    EXPECT_TRUE(told().isEmpty());
    QFile aside(kept);
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), half);

    m_controller.reset();
    Create();
    // The file was rewritten whole by the preset added above, so the next start has nothing to
    // report, and the kept copy stays where it is.
    EXPECT_TRUE(told().isEmpty());
    EXPECT_TRUE(QFile::exists(kept));
}

TEST_F(PresetsControllerTest, AutomaticDetectionOffOrFindingNothingSendsNoSignal)
{
    Create();
    QSignalSpy clicked(m_controller.get(), &PresetsController::NeedToTrackDeviceDetectClicked);
    QSignalSpy detected(m_controller.get(), &PresetsController::NeedToTrackDeviceDetected);
    m_settings->SetBool(Settings::deviceAutoDetect, false);
    // A device is plugged in, so an empty asked list means the setting stopped the search before
    // the detector was reached.
    m_detector->devices = {Device{"05AC", "12A8", "", "android_phone_1080p", "Phone"}};
    m_controller->DetectDevicePreset(false);
    EXPECT_TRUE(m_detector->asked.empty());

    m_settings->SetBool(Settings::deviceAutoDetect, true);
    m_detector->devices.clear();
    // Now the detector is asked, with false for an automatic search. Finding nothing stays silent,
    // because the user didn't ask for it.
    m_controller->DetectDevicePreset(false);
    EXPECT_EQ(m_detector->asked, std::vector<bool>{false});
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(detected.count(), 0);
    EXPECT_FALSE(m_panel.calls.contains("ShowDeviceNotFoundTooltip"));
}

TEST_F(PresetsControllerTest, RequestedDetectionThatFindsNothingIsTracked)
{
    Create();
    QSignalSpy clicked(m_controller.get(), &PresetsController::NeedToTrackDeviceDetectClicked);
    QSignalSpy detected(m_controller.get(), &PresetsController::NeedToTrackDeviceDetected);
    // Automatic detection is off, yet the button must work: the setting governs only searches that
    // the user didn't start.
    m_settings->SetBool(Settings::deviceAutoDetect, false);
    emit m_panel.DeviceDetectButtonClicked(true);
    EXPECT_EQ(m_detector->asked, std::vector<bool>{true});
    EXPECT_EQ(clicked.count(), 1);
    ASSERT_EQ(detected.count(), 1);
    // The signal's argument says whether a device was found, so a search in vain is reported too,
    // as false.
    EXPECT_FALSE(detected.front().front().toBool());
    EXPECT_TRUE(m_panel.calls.contains("ShowDeviceNotFoundTooltip"));
}

TEST_F(PresetsControllerTest, AnAcceptedDeviceMakesItsPresetCurrent)
{
    Create();
    Choose("mp3_192", TypeAudio);
    QSignalSpy detected(m_controller.get(), &PresetsController::NeedToTrackDeviceDetected);

    m_detector->devices = {Device{"05AC", "12A8", "", "android_phone_1080p", "Phone"}};
    m_controller->DetectDevicePreset(false);  // declined
    ASSERT_EQ(m_deviceDialog->shown.size(), 1u);
    // The second value of the pair is allowDontShowAgain. It's true for an automatic offer and
    // false below, where the user asked for the search.
    EXPECT_TRUE(m_deviceDialog->shown.back().second);  // automatic: may ask not to be offered again
    EXPECT_EQ(CurrentId(), "mp3_192");

    m_deviceDialog->answer = QDialog::Accepted;
    // The user accepts, but the device names a preset that the catalogue doesn't have, so the
    // current preset stays.
    m_detector->devices = {Device{"05AC", "12A8", "", "no_such_preset", "Phone"}};
    m_controller->DetectDevicePreset(true);
    EXPECT_FALSE(m_deviceDialog->shown.back().second);
    EXPECT_EQ(CurrentId(), "mp3_192");

    m_detector->devices = {Device{"05AC", "12A8", "", "android_phone_1080p", "Phone"}};
    m_controller->DetectDevicePreset(false);
    EXPECT_EQ(CurrentId(), "android_phone_1080p");
    EXPECT_TRUE(m_panel.calls.contains("CreateDevicePresetItem android_phone_1080p"));
    // One signal per dialog shown: the declined device, the one with the unknown preset and the
    // accepted one.
    EXPECT_EQ(detected.count(), 3);

    // The request goes from the dialog through the controller to the detector. The device is
    // matched here by its ids; preset and name are left empty.
    emit m_deviceDialog->DontShowDeviceAgain(Device{"05AC", "12A8", "", "", ""});
    ASSERT_EQ(m_detector->disabled.size(), 1u);
    EXPECT_EQ(m_detector->disabled.front().productID, "12A8");
}

TEST_F(PresetsControllerTest, AControllerThatOutlivesItsPanelLeavesItAlone)
{
    // The application keeps the controller after the main window and its panel are gone.
    auto panel = std::make_unique<FakePresetsWidget>();
    m_controller = std::make_unique<PresetsController>(panel.get(), nullptr, MakeOptions());
    m_controller->LoadLastUsedPreset();
    ASSERT_EQ(CurrentId(), "mp3_192");
    panel.reset();
    // These calls would normally reach the panel: a page switch, the tooltip for a device that
    // wasn't found and a refreshed popular page. With the panel gone they must skip it without
    // touching the dead object.
    m_controller->SwitchPresetsTab("AudioTab");
    m_controller->DetectDevicePreset(true);
    m_controller->SaveCurrentPresetToHistory();
    m_controller.reset();
    // Shutting down without a panel still stores the current preset for the next start.
    EXPECT_EQ(m_settings->GetString(Gui::Settings::lastUsedPresetId, {}), "mp3_192");
}

TEST_F(PresetsControllerTest, DetectionThatCannotBeSetUpSwitchesAutomaticDetectionOff)
{
    m_detectorInitializes = false;
    Create();
    // The fallback value is true, so false can only come from a setting that the controller wrote.
    EXPECT_FALSE(m_settings->GetBool(Settings::deviceAutoDetect, true));
}

TEST_F(PresetsControllerTest, TheShippedCustomizationNamesAPresetOfTheShippedCatalogue)
{
    // Replaces the fixture's ini file with the shipped one before Create(), which checks two
    // shipped files against each other.
    m_customization = std::make_shared<App::CustomizationManager>(
        ioPath::from(QString(TRANSVELOR_SOURCE_ROOT) + "/resources/TransvelorCustom.ini"));
    Create(false);
    m_controller->LoadLastUsedPreset();
    EXPECT_EQ(CurrentId(), m_customization->GetReader().GetString("DEFAULT_PRESET_ID"));
    // Needed beside the comparison above, which would also hold if the name and the current id
    // were both empty.
    EXPECT_FALSE(CurrentId().empty());
}

}  // namespace
}  // namespace Tavrin::Test
