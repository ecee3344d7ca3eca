// The recently used presets as the settings keep them.
#include "App/Settings/IniSettingsStore.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/Presets/PresetsHistoryManager.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace Tavrin::Test {
namespace {

using History = std::deque<std::string>;

// Each test builds its managers over the one store held here, so two managers see each other's
// writes only through the settings text.
class PresetsHistoryTest : public testing::Test {
protected:
    // Declared before the store: members are initialised in this order, so the directory exists
    // when the ini path is formed, and it is removed only after the fixture has let go of the
    // store.
    QTemporaryDir m_temp;
    std::shared_ptr<App::IniSettingsStore> m_settings =
        std::make_shared<App::IniSettingsStore>(m_temp.filePath("settings.ini"));

    // What another run reads back.
    History Reloaded() const
    {
        // A fresh manager shares nothing with the one under test but the store, so whatever it
        // returns must have travelled through the stored text.
        PresetsHistoryManager other(m_settings);
        other.LoadLastUsed();
        return other.GetHistory();
    }
};

TEST_F(PresetsHistoryTest, UsesAreStoredOldestFirstAndReadBackUnchanged)
{
    PresetsHistoryManager history(m_settings);
    // The last id carries quotes, a backslash, a slash and a non-ASCII letter, which would come
    // back changed if the JSON text were escaped on one side only.
    for (const char* id : {"mp4_h264_original", "mp3_192", "id with \"quotes\" and \\ / ünïcode"})
        history.AddPresetToLastUsedHistory(id);
    EXPECT_EQ(Reloaded(), (History{"mp4_h264_original", "mp3_192", "id with \"quotes\" and \\ / ünïcode"}));
}

TEST_F(PresetsHistoryTest, UsingAPresetAgainMovesItToTheNewestPlaceOnce)
{
    PresetsHistoryManager history(m_settings);
    // The second "a" is taken out of the front and appended, giving b, c, a: three entries, not
    // four.
    for (const char* id : {"a", "b", "c", "a"})
        history.AddPresetToLastUsedHistory(id);
    EXPECT_EQ(history.GetHistory(), (History{"b", "c", "a"}));
    EXPECT_EQ(Reloaded(), history.GetHistory());
}

struct LengthCase {
    // Becomes the suffix of the test name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    int length;
    History expected;
};

class HistoryLengthTest : public PresetsHistoryTest, public testing::WithParamInterface<LengthCase> {};

TEST_P(HistoryLengthTest, KeepsTheNewestUpToTheLength)
{
    // Set before the manager is built, so the test does not depend on a manager noticing a later
    // change of the length.
    m_settings->SetInt(Settings::featuredPresetsHistoryLength, GetParam().length);
    PresetsHistoryManager history(m_settings);
    for (const char* id : {"a", "b", "c", "d", "e"})
        history.AddPresetToLastUsedHistory(id);
    EXPECT_EQ(history.GetHistory(), GetParam().expected);
    EXPECT_EQ(Reloaded(), GetParam().expected);
}

// Five ids go in. Length 3 drops a and b from the old end, 9 leaves all five, and both 0 and -2
// keep nothing, so a negative length does not mean unlimited.
INSTANTIATE_TEST_SUITE_P(Lengths, HistoryLengthTest,
                         testing::Values(LengthCase{"three", 3, {"c", "d", "e"}}, LengthCase{"one", 1, {"e"}},
                                         LengthCase{"longer", 9, {"a", "b", "c", "d", "e"}},
                                         LengthCase{"zero", 0, {}}, LengthCase{"negative", -2, {}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(PresetsHistoryTest, RemovingAnIdWritesOnlyWhenTheHistoryHoldsIt)
{
    PresetsHistoryManager history(m_settings);
    history.AddPresetToLastUsedHistory("a");
    history.AddPresetToLastUsedHistory("b");
    // Another run changed the stored text meanwhile: a removal of an absent id must not
    // overwrite it.
    m_settings->SetString(Gui::Settings::lastUsedPresetsHistory, "untouched");
    history.DeleteFromLastUsed("zzz");
    EXPECT_EQ(m_settings->GetString(Gui::Settings::lastUsedPresetsHistory, {}), "untouched");
    // The removal works on the list in memory, which is still a, b, so the write replaces
    // "untouched" with a text holding only b.
    history.DeleteFromLastUsed("a");
    EXPECT_EQ(Reloaded(), History{"b"});
}

struct StoredCase {
    const char* name;
    std::string stored;  // the text as the settings hold it
    History expected;
};

class StoredHistoryTest : public PresetsHistoryTest, public testing::WithParamInterface<StoredCase> {};

TEST_P(StoredHistoryTest, LoadingReplacesTheHistoryInMemory)
{
    PresetsHistoryManager history(m_settings);
    // Seeds an entry, so that a load that clears the history can be told from one that leaves it
    // alone.
    history.AddPresetToLastUsedHistory("in memory");
    // Must follow the add, which stores its own text and would overwrite this one.
    m_settings->SetString(Gui::Settings::lastUsedPresetsHistory, GetParam().stored);
    history.LoadLastUsed();
    EXPECT_EQ(history.GetHistory(), GetParam().expected);
}

// Text of the wrong shape or no JSON at all empties the history. In a mixed array only the strings
// survive, in their order: 5, the object and true are skipped, leaving a, d.
INSTANTIATE_TEST_SUITE_P(
    Texts, StoredHistoryTest,
    testing::Values(
        // Nothing stored: the history in memory stays.
        StoredCase{"empty", "", {"in memory"}},
        StoredCase{"not_an_array", R"({"lastUsedPresetsHistory": {"a": "x"}})", {}},
        StoredCase{"not_json", "{{{", {}},
        StoredCase{"mixed_children", R"({"lastUsedPresetsHistory": ["a", 5, {"b": "c"}, true, "d"]})", {"a", "d"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PresetsHistoryTest, TheStartPresetIdIsKeptApart)
{
    PresetsHistoryManager history(m_settings);
    EXPECT_EQ(history.GetLastUsedPreset(), "");
    history.SaveLastUsedPreset("mp3_192");
    // The id is read by a new manager without LoadLastUsed, so it does not depend on the history
    // being loaded.
    EXPECT_EQ(PresetsHistoryManager(m_settings).GetLastUsedPreset(), "mp3_192");
    EXPECT_TRUE(Reloaded().empty());
}

}  // namespace
}  // namespace Tavrin::Test
