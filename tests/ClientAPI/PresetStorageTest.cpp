// The store's behaviour on small preset files: loading and its failures, what is offered,
// user presets saved, reloaded and deleted with their events, and the thread they arrive on.
#include "ClientAPI/Support/PresetFiles.h"

#include "ClientAPI/Details/PresetDocument.h"
#include "ClientAPI/PresetStorage.h"
#include "Conf/IFormatCodecAudio.h"
#include "Conf/IFormatCodecVideo.h"
#include "Conf/IFormatFile.h"
#include "Conf/Preset.h"
#include "Core/IOException.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

namespace Tavrin::Test {
namespace {

using ClientAPI::IPresetStorageEvent;
using ClientAPI::PresetStorage;
using Conf::IPreset;
using ::testing::_;
using ::testing::ElementsAre;
using ::testing::Invoke;

// Used through a StrictMock, so a call without a matching EXPECT_CALL fails the test. Tests that
// set no expectation therefore also prove that loading, failed loads and refused deletions raise
// no event.
class MockPresetStorageEvent : public IPresetStorageEvent {
public:
    MOCK_METHOD(void, OnNewPreset, (const Conf::IPresetPtr&), (override));
    MOCK_METHOD(void, OnDeleteUserPreset, (const Conf::IPresetPtr&), (override));
};

// Reduces presets to their ids in sequence, so one ElementsAre checks content and order together.
// It dereferences every pointer, so a null entry would crash here instead of failing a matcher.
std::vector<std::string> IdsOf(const std::vector<Conf::IPresetPtr>& presets)
{
    std::vector<std::string> ids;
    for (const Conf::IPresetPtr& p : presets)
        ids.push_back(p->GetId());
    return ids;
}

const std::string AAC = Conf::IFormatCodecAudio::CODEC_ID_AAC;
const std::string PCM = Conf::IFormatCodecAudio::CODEC_ID_PCM_S16LE;
const std::string MPEG4 = Conf::IFormatCodecVideo::CODEC_ID_MPEG4;

// Gives each test a fresh store, an empty temporary directory and a standard file of five presets,
// three of which FFmpeg can write. Loading is left to the tests, because some must set an orderer
// or damage a file first.
class PresetStorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_standard = ioPath::from(m_dir.filePath("Standard.json"));
        // Nothing in the fixture creates the "user" folder, so a test starts in the first-run
        // state and saving has to cope with a missing directory.
        m_user = ioPath::from(m_dir.filePath("user/User.json"));
        // Encoders that every FFmpeg build has, so the rows do not depend on optional libraries.
        GivenStandardPresets({MakePresetTree("avi_a", "avi", {"format_avi", IPreset::KEY_DEFAULT_PRESET}, MPEG4, PCM),
                              MakePresetTree("wav_b", "wav", {"format_wav"}, "", PCM),
                              MakePresetTree("avi_c", "avi", {"format_avi", "device_tv"}, MPEG4, ""),
                              MakePresetTree("nowhere", "no_such_container", {"format_none"}, "", PCM),
                              MakePresetTree("no_codec", "wav", {"format_wav"}, "", "no_such_codec")});
        // The store is given the address of a fixture member, so the registration must end before
        // the fixture is destroyed; TearDown does that.
        m_store->GetEventPublisher().RegisterEventHandler(&m_events);
    }
    void TearDown() override { m_store->GetEventPublisher().UnregisterEventHandler(&m_events); }

    void GivenStandardPresets(const std::vector<Core::Property>& presets)
    {
        // The format tags are listed wav first while the first preset is an avi one. That makes it
        // visible that group tags come back in the order of this list and not in preset order.
        WritePresetFile(m_standard, presets,
                        {{"device", {"device_tv"}}, {"format", {"format_wav", "format_avi", "format_none"}}});
    }
    void Load() { m_store->LoadPresets(m_standard, m_user); }
    // Builds a preset outside the store, with no tags of its own. It becomes a user preset when
    // passed to AddPreset; passed to DeletePreset, it stands for an id the store may not hold.
    static Conf::IPresetPtr UserPreset(const std::string& id, const std::string& name)
    {
        Core::Property tree = MakePresetTree(id, "wav", {}, "", PCM);
        // Replaces the name set by MakePresetTree, so a test can tell an edited preset from the
        // standard one of the same id.
        tree.SetChildT(IPreset::KEY_NAME, name);
        return Conf::Preset::Create(tree);
    }

    // Declared first and so destroyed last: the directory is still there while the store and the
    // mock go away.
    QTemporaryDir m_dir;
    ioPath m_standard;
    ioPath m_user;
    boost::intrusive_ptr<PresetStorage> m_store = PresetStorage::Create();
    ::testing::StrictMock<MockPresetStorageEvent> m_events;
};

TEST_F(PresetStorageTest, OffersOnlyWhatFfmpegCanWriteInFileOrder)
{
    Load();
    // Of the five presets in the file, "nowhere" fails on its container and "no_codec" on its
    // audio codec, which leaves three in their original sequence.
    EXPECT_THAT(IdsOf(m_store->GetPresets()), ElementsAre("avi_a", "wav_b", "avi_c"));
    // Both lookups must give null: an unavailable preset is hidden from access by id as well as
    // from the list.
    EXPECT_FALSE(m_store->GetPreset("nowhere"));
    EXPECT_FALSE(m_store->GetPreset("no_codec"));
    EXPECT_EQ(m_store->GetPreset("wav_b")->GetId(), "wav_b");
    // A group tag whose presets are all unavailable is not offered.
    EXPECT_THAT(m_store->GetGroupTags(PresetStorage::PresetGroupFormat), ElementsAre("format_wav", "format_avi"));
    EXPECT_THAT(m_store->GetGroupTags(PresetStorage::PresetGroupDevice), ElementsAre("device_tv"));
    // The fixture writes no images group, and a group absent from the file reads as an empty list,
    // not as an error.
    EXPECT_TRUE(m_store->GetGroupTags(PresetStorage::PresetGroupImages).empty());
    // The value 9 is cast in to reach the path for a group the store does not know, which must
    // also give an empty list.
    EXPECT_TRUE(m_store->GetGroupTags(static_cast<PresetStorage::PresetGroup>(9)).empty());
}

TEST_F(PresetStorageTest, GetPresetsByTagAppendsInStoreOrder)
{
    Load();
    // The vector starts non-empty on purpose. "wav_b" lacks the requested tag, so finding it still
    // in front proves that the call appends and does not replace.
    std::vector<Conf::IPresetPtr> out{m_store->GetPreset("wav_b")};
    m_store->GetPresetsByTag("format_avi", out);
    EXPECT_THAT(IdsOf(out), ElementsAre("wav_b", "avi_a", "avi_c"));
    // Needed because the call appends; without it the three earlier entries would still be in the
    // next result.
    out.clear();
    m_store->GetPresetsByTag(IPreset::KEY_DEFAULT_PRESET, out);
    EXPECT_THAT(IdsOf(out), ElementsAre("avi_a"));
}

TEST_F(PresetStorageTest, OrdererPutsListedPresetsFirst)
{
    // "unknown" matches no preset and must be skipped without a gap. "avi_a" is missing from the
    // list, so it has to follow the listed ones.
    m_store->SetPresetOrderer(ClientAPI::PresetOrderer::Create(std::vector<std::string>{"avi_c", "unknown", "wav_b"}));
    Load();
    EXPECT_THAT(IdsOf(m_store->GetPresets()), ElementsAre("avi_c", "wav_b", "avi_a"));
    std::vector<Conf::IPresetPtr> avi;
    m_store->GetPresetsByTag("format_avi", avi);
    // The order also governs lookup by tag: "avi_c" now precedes "avi_a", the reverse of the file.
    EXPECT_THAT(IdsOf(avi), ElementsAre("avi_c", "avi_a"));
}

TEST_F(PresetStorageTest, MissingOrderFileKeepsFileOrder)
{
    // The file none.json does not exist. Creating the orderer and loading with it must both work
    // without an exception, as if no order had been given.
    m_store->SetPresetOrderer(ClientAPI::PresetOrderer::Create(ioPath::from(m_dir.filePath("none.json"))));
    Load();
    EXPECT_THAT(IdsOf(m_store->GetPresets()), ElementsAre("avi_a", "wav_b", "avi_c"));
}

TEST_F(PresetStorageTest, MissingOrBrokenStandardFileThrowsIOExceptionAndKeepsTheStore)
{
    // A good load comes first, so that the failures below have contents they could destroy.
    Load();
    EXPECT_THROW(m_store->LoadPresets(ioPath::from(m_dir.filePath("missing.json")), m_user), Core::IOException);
    // An empty path must fail here, whereas SavePresets takes an empty standard path to mean that
    // the standard file is not written.
    EXPECT_THROW(m_store->LoadPresets(ioPath(), m_user), Core::IOException);
    QFile broken(m_dir.filePath("broken.json"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The JSON breaks off inside an array, so the file opens and reads but does not parse. This is
    // a different failure from the missing file above.
    broken.write("{\"presets\": [1, 2");
    broken.close();
    EXPECT_THROW(m_store->LoadPresets(ioPath::from(broken.fileName()), m_user), Core::IOException);
    // Three failed loads later the presets of the first load are still offered, so a load must not
    // clear the store before the new file has been read.
    EXPECT_EQ(m_store->GetPresets().size(), 3u);
}

TEST_F(PresetStorageTest, FirstRunWithoutUserFileAndBrokenUserFileLoadNoUserPresets)
{
    // Guards the precondition: were a user file already present, the next line would not test a
    // first run.
    ASSERT_FALSE(m_user.exists());
    EXPECT_NO_THROW(Load());
    EXPECT_EQ(m_store->GetPresets().size(), 3u);
    QFile broken(m_dir.filePath("brokenUser.json"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not json");
    broken.close();
    // The same kind of damage that throws for the standard file is tolerated for the user file, so
    // a broken user file cannot stop the standard presets from loading.
    EXPECT_NO_THROW(m_store->LoadPresets(m_standard, ioPath::from(broken.fileName())));
    EXPECT_EQ(m_store->GetPresets().size(), 3u);
}

// A user file that cannot be read is set aside before anything is written in its place; when
// even that fails, no save writes over it.
TEST_F(PresetStorageTest, AnUnreadableUserFileIsNeverWrittenOver)
{
    const QByteArray damaged = "{\"presets\": [{\"id\": \"mine\", \"na";
    // Both cases run on the same store, so the second Load must also forget what the first case
    // left in memory.
    for (const bool asideTaken : {false, true}) {
        SCOPED_TRACE(asideTaken ? "no name free beside it" : "set aside");
        // Clears the user file and the copies from the previous pass; a leftover ".damaged" file
        // would change which name is free.
        QDir(m_user.parent_path().toQString()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_user.parent_path().toQString()));
        const QString user = m_user.toQString();
        QFile file(user);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
        file.close();
        // Occupies ".damaged" and ".damaged.1" to ".damaged.99", a hundred names in total, so that
        // the store finds no free one and cannot set the file aside.
        if (asideTaken)
            for (int n = 0; n < 100; ++n)
                QFile(n == 0 ? user + ".damaged" : user + ".damaged." + QString::number(n)).open(QIODevice::WriteOnly);
        Load();
        // Set again in each pass. The newest matching expectation is tried first, so the second
        // pass does not hit the used-up one from the first.
        EXPECT_CALL(m_events, OnNewPreset(_));
        m_store->AddPreset(UserPreset("new", "New"));
        // Asked for before any save, which shows that the file is set aside by loading or adding
        // and not only when SavePresets runs. Taking the path also clears it, hence the empty
        // second answer.
        const ioPath kept = m_store->TakeDamagedUserFileCopy();
        EXPECT_TRUE(m_store->TakeDamagedUserFileCopy().empty()) << "told once";
        if (asideTaken) {
            EXPECT_TRUE(kept.empty());
            // With no copy made, the user file holds the sole remains of the old presets, so
            // saving has to refuse instead of replacing it.
            EXPECT_THROW(m_store->SavePresets(ioPath(), m_user), Core::IOException);
        } else {
            EXPECT_EQ(kept.toQString(), user + ".damaged");
            m_store->SavePresets(ioPath(), m_user);
        }
        // The damaged bytes must survive in either case: in the original place when nothing could
        // be moved, otherwise in the copy.
        QFile old(asideTaken ? user : kept.toQString());
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), damaged);
    }
}

TEST_F(PresetStorageTest, UserPresetIsSavedReloadedAndDeletedWithItsEvents)
{
    Load();
    Conf::IPresetPtr reported;
    EXPECT_CALL(m_events, OnNewPreset(_)).WillOnce(Invoke([&](const Conf::IPresetPtr& p) { reported = p; }));
    const Conf::IPresetPtr stored = m_store->AddPreset(UserPreset("mine", "My WAV"));
    ASSERT_TRUE(stored);
    // Compares pointers: the event hands out the same object that AddPreset returns and GetPreset
    // finds.
    EXPECT_EQ(reported, stored);
    EXPECT_TRUE(stored->IsUserPreset());
    EXPECT_EQ(m_store->GetPreset("mine"), stored);
    EXPECT_EQ(m_store->LocalizedName(stored), "My WAV");
    EXPECT_THAT(m_store->GetGroupTags(PresetStorage::PresetGroupCustom), ElementsAre(PresetStorage::USER_PRESETS_TAG));
    std::vector<Conf::IPresetPtr> mine;
    m_store->GetPresetsByTag(PresetStorage::USER_PRESETS_TAG, mine);
    EXPECT_THAT(IdsOf(mine), ElementsAre("mine"));

    // An empty standard path writes the user presets only.
    const QByteArray standardBefore = [&] {
        QFile f(m_standard.toQString());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // With the file gone, its absence after the save proves that the standard presets were not
    // written. Comparing contents could miss a rewrite with identical data.
    QFile::remove(m_standard.toQString());
    m_store->SavePresets(ioPath(), m_user);
    EXPECT_FALSE(m_standard.exists());
    ASSERT_TRUE(m_user.exists());
    // The reload below needs this file again, since a missing standard file makes LoadPresets
    // throw.
    QFile restore(m_standard.toQString());
    ASSERT_TRUE(restore.open(QIODevice::WriteOnly));
    restore.write(standardBefore);
    restore.close();

    // A second store has no memory of "mine", so finding it there proves it came from the user
    // file. No handler is registered on it, so its loads cannot reach the strict mock.
    const auto reloaded = PresetStorage::Create();
    reloaded->LoadPresets(m_standard, m_user);
    const Conf::IPresetPtr back = reloaded->GetPreset("mine");
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->IsUserPreset());
    EXPECT_EQ(back->GetName(), "My WAV");
    EXPECT_EQ(IdsOf(reloaded->GetPresets()).back(), "mine");

    // The event must carry the store's own object, although the deletion is requested with "back",
    // which belongs to the other store.
    EXPECT_CALL(m_events, OnDeleteUserPreset(stored));
    EXPECT_TRUE(m_store->DeletePreset(back));  // any preset of that id
    EXPECT_FALSE(m_store->GetPreset("mine"));
    // Deletion changes the store in memory; the save carries it to the file, which the reload then
    // confirms.
    m_store->SavePresets(ioPath(), m_user);
    reloaded->LoadPresets(m_standard, m_user);
    EXPECT_FALSE(reloaded->GetPreset("mine"));
    EXPECT_TRUE(m_store->GetGroupTags(PresetStorage::PresetGroupCustom).empty());
}

TEST_F(PresetStorageTest, DeletingAStandardOrUnknownPresetDoesNothing)
{
    Load();
    EXPECT_FALSE(m_store->DeletePreset(m_store->GetPreset("avi_a")));
    // "ghost" was built but never added, so its id is unknown to the store. Null is likewise
    // answered with false and no event.
    EXPECT_FALSE(m_store->DeletePreset(UserPreset("ghost", "Ghost")));
    EXPECT_FALSE(m_store->DeletePreset(nullptr));
    EXPECT_EQ(m_store->GetPresets().size(), 3u);
}

TEST_F(PresetStorageTest, UserPresetWithAStandardIdGetsAFreshIdMadeFromIt)
{
    Load();
    // Two additions and one replacement each raise the event. The final call with null throws and
    // must not add a fourth.
    EXPECT_CALL(m_events, OnNewPreset(_)).Times(3);
    const Conf::IPresetPtr first = m_store->AddPreset(UserPreset("wav_b", "Edited"));
    const Conf::IPresetPtr second = m_store->AddPreset(UserPreset("wav_b", "Edited again"));
    EXPECT_NE(first->GetId(), "wav_b");
    // Both presets ask for "wav_b", so the fresh id has to avoid the standard ids and also the ids
    // given to earlier user presets.
    EXPECT_NE(first->GetId(), second->GetId());
    EXPECT_EQ(first->GetBaseId(), "wav_b");
    EXPECT_EQ(m_store->GetPreset("wav_b")->GetName(), "Preset wav_b");
    // The same user id again replaces that user preset.
    m_store->AddPreset(UserPreset(first->GetId(), "Renamed"));
    EXPECT_EQ(m_store->GetPreset(first->GetId())->GetName(), "Renamed");
    // Three standard presets plus two user presets make five; the renamed one took the place of
    // "first" and did not add a sixth.
    EXPECT_EQ(m_store->GetPresets().size(), 5u);
    EXPECT_THROW(m_store->AddPreset(nullptr), std::invalid_argument);
}

TEST_F(PresetStorageTest, SavingKeepsPresetsThisMachineCannotWrite)
{
    Load();
    Core::Property unavailable = MakePresetTree("odd", "wav", {}, "", "no_such_codec");
    // The event is raised even though the preset is not offered afterwards, as the null lookup
    // below shows.
    EXPECT_CALL(m_events, OnNewPreset(_));
    m_store->AddPreset(Conf::Preset::Create(unavailable));
    EXPECT_FALSE(m_store->GetPreset("odd"));
    const ioPath standardCopy = ioPath::from(m_dir.filePath("copy/Standard.json"));
    m_store->SavePresets(standardCopy, m_user);

    // Reads the files directly instead of loading them into a store, because a store would hide
    // the very entries being checked.
    const auto user = ClientAPI::Details::PresetDocument::Read(m_user);
    ASSERT_EQ(user.presets.size(), 1u);
    EXPECT_EQ(user.presets[0][IPreset::KEY_ID].GetString(), "odd");
    const auto standard = ClientAPI::Details::PresetDocument::Read(standardCopy);
    // Five are the three offered presets plus "nowhere" and "no_codec". The user preset "odd" must
    // not leak into this file.
    EXPECT_EQ(standard.presets.size(), 5u);
    EXPECT_EQ(standard.groups, ClientAPI::Details::PresetDocument::Read(m_standard).groups);
}

TEST_F(PresetStorageTest, ObserverMayReloadTheStoreFromItsEvent)
{
    Load();
    // The handler calls back into the store while AddPreset is still running. Holding a
    // non-recursive lock during the notification would hang this test. WillOnce also means that
    // the reload must not report "mine" a second time.
    EXPECT_CALL(m_events, OnNewPreset(_)).WillOnce(Invoke([&](const Conf::IPresetPtr&) {
        // Saving has to come before the reload: "mine" exists only in memory until then, and
        // LoadPresets would drop it.
        m_store->SavePresets(ioPath(), m_user);
        m_store->LoadPresets(m_standard, m_user);
    }));
    m_store->AddPreset(UserPreset("mine", "Mine"));
    EXPECT_TRUE(m_store->GetPreset("mine"));
}

TEST_F(PresetStorageTest, ChangeMadeOnAnotherThreadIsReportedOnTheGuiThread)
{
    Load();
    // Stays null until the handler runs, so it records both whether the event has arrived and on
    // which thread.
    QThread* seenOn = nullptr;
    EXPECT_CALL(m_events, OnNewPreset(_)).WillOnce(Invoke([&](const Conf::IPresetPtr&) { seenOn = QThread::currentThread(); }));
    std::thread worker([&] { m_store->AddPreset(UserPreset("mine", "Mine")); });
    worker.join();
    // AddPreset has returned, yet nothing may have been delivered: the worker must neither call
    // the observer itself nor wait for the GUI thread, which is blocked in join and would
    // deadlock.
    EXPECT_EQ(seenOn, nullptr);
    // Delivers what was queued for the calling thread, so the test has to run on the thread of an
    // existing QCoreApplication.
    QCoreApplication::processEvents();
    EXPECT_EQ(seenOn, QCoreApplication::instance()->thread());
}

}  // namespace
}  // namespace Tavrin::Test
