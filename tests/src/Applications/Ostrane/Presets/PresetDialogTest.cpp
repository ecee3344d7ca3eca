// The preset editor stores what the user made as a user preset.
#include "App/Settings/IniSettingsStore.h"
#include "Conf/FormatSupport.h"
#include "Conf/OutputSettings.h"
#include "Conf/Preset.h"
#include "src/Applications/Ostrane/Presets/Details/PresetChoice.h"
#include "src/Applications/Ostrane/Presets/PresetDialog.h"
#include "src/Applications/Ostrane/Presets/PresetsController.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

// Gives the tests the shipped presets in a storage of their own, with settings in a temporary
// file. m_mp4 holds the presets tagged format_mp4, which serve as the choices the dialog offers.
class PresetDialogTest : public testing::Test {
protected:
    PresetDialogTest()
    {
        auto files = PresetsController::PresetFiles::Default();
        // The second path is for the user's presets. It's left empty, so the storage starts with
        // the shipped ones.
        m_store->LoadPresets(files.standard, ioPath());
        m_store->GetPresetsByTag("format_mp4", m_mp4);
    }

    Conf::IPresetPtr Preset(const std::string& id) const { return m_store->GetPreset(id); }

    // Declared before m_settings, whose initialiser needs the path. Destruction runs in reverse,
    // so the settings store is gone before the directory is removed.
    QTemporaryDir m_temp;
    std::shared_ptr<App::IniSettingsStore> m_settings =
        std::make_shared<App::IniSettingsStore>(m_temp.filePath("settings.ini"));
    ClientAPI::PresetStoragePtr m_store = ClientAPI::PresetStorage::Create();
    std::vector<Conf::IPresetPtr> m_mp4;
};

TEST_F(PresetDialogTest, AcceptingStoresANamedUserPresetMadeFromTheChosenOne)
{
    ASSERT_GE(m_mp4.size(), 2u);
    // The second preset is passed as the current one, so a dialog that simply showed the first row
    // would fail below. The size check above keeps the index in range.
    Gui::PresetDialog dialog(m_settings, m_store, m_mp4, m_mp4[1], false, nullptr);
    dialog.SetTagList({"format_mp4"});
    auto* box = dialog.findChild<QComboBox*>("presetBox");
    auto* name = dialog.findChild<QLineEdit*>("presetNameEdit");
    ASSERT_TRUE(box && name);
    EXPECT_EQ(box->currentIndex(), 1);  // the current preset is shown first
    name->setText("  My phone  ");
    // Called directly, without exec(), so no event loop runs and the result can be read at once.
    dialog.accept();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const Conf::IPresetPtr made = dialog.GetConvertationPreset();
    ASSERT_TRUE(made);
    // Compares pointers: the dialog hands out the very object the storage holds, not an equal
    // copy.
    EXPECT_EQ(m_store->GetPreset(made->GetId()), made);
    EXPECT_TRUE(made->IsUserPreset());
    EXPECT_EQ(made->GetName(), "My phone");
    // The new preset keeps a link to the one it was made from, and the container is unchanged
    // because no box was touched.
    EXPECT_EQ(made->GetBaseId(), m_mp4[1]->GetId());
    EXPECT_EQ(made->GetContainer(), m_mp4[1]->GetContainer());
    const auto tags = made->GetTags();
    EXPECT_NE(std::find(tags.begin(), tags.end(), "format_mp4"), tags.end());
}

TEST_F(PresetDialogTest, AnEmptyNameStoresNothing)
{
    Gui::PresetDialog dialog(m_settings, m_store, m_mp4, m_mp4[0], false, nullptr);
    auto* name = dialog.findChild<QLineEdit*>("presetNameEdit");
    // A name of spaces counts as empty, since the dialog trims it.
    name->setText("   ");
    EXPECT_FALSE(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
    const std::size_t before = m_store->GetPresets().size();
    // The disabled button doesn't protect a direct call, so accept() itself must refuse the name
    // and leave the storage as it was.
    dialog.accept();
    EXPECT_FALSE(dialog.GetConvertationPreset());
    EXPECT_EQ(m_store->GetPresets().size(), before);
}

// Reads the ids from the item data of a box. A box that isn't found gives an empty list, through
// the null check in the loop condition.
std::vector<std::string> Offered(QDialog& dialog, const char* box)
{
    std::vector<std::string> ids;
    auto* combo = dialog.findChild<QComboBox*>(box);
    for (int i = 0; combo && i < combo->count(); ++i)
        ids.push_back(combo->itemData(i).toString().toStdString());
    return ids;
}

// One container with the codecs it may hold. An empty video list marks an audio container, for
// which the dialog must hide its video group.
struct ContainerCase {
    const char* container;
    std::vector<std::string> video;  // what the container may take; the dialog offers only those it can encode
    std::vector<std::string> audio;
};

// PresetDialogTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second testing::Test base.
class OfferedCodecsTest : public PresetDialogTest, public testing::WithParamInterface<ContainerCase> {};

TEST_P(OfferedCodecsTest, AreThoseThisMachineEncodesIntoTheContainer)
{
    const ContainerCase& c = GetParam();
    Gui::PresetDialog dialog(m_settings, m_store, m_mp4, m_mp4[0], false, nullptr);
    auto* container = dialog.findChild<QComboBox*>("containerBox");
    const int index = container->findData(QString(c.container));
    ASSERT_GE(index, 0) << c.container;
    container->setCurrentIndex(index);
    for (const auto& [box, allowed] : {std::pair{"videoCodecBox", c.video}, std::pair{"audioCodecBox", c.audio}}) {
        const auto ids = Offered(dialog, box);
        // Encoders differ between machines, so the offer may be a part of the allowed list, but it
        // may not be empty unless that list is. A webm box with vp8 alone would pass.
        EXPECT_EQ(ids.empty(), allowed.empty()) << box;
        for (const std::string& id : ids) {
            EXPECT_NE(std::find(allowed.begin(), allowed.end(), id), allowed.end()) << c.container << " offers " << id;
            EXPECT_TRUE(Conf::CanEncode(id)) << id;
        }
    }
    // The dialog is never shown, so isVisible() would be false in any case. isVisibleTo() tells
    // whether the group would appear together with the dialog.
    EXPECT_EQ(dialog.findChild<QGroupBox*>("videoGroup")->isVisibleTo(&dialog), !c.video.empty());
}

INSTANTIATE_TEST_SUITE_P(Containers, OfferedCodecsTest,
                         testing::Values(ContainerCase{"webm", {"vp8", "vp9", "av1"}, {"opus", "vorbis"}},
                                         ContainerCase{"mp3", {}, {"mp3"}},
                                         ContainerCase{"flac", {}, {"flac"}}),
                         [](const auto& row) { return std::string(row.param.container); });

TEST_F(PresetDialogTest, EveryOfferedContainerCanBeWritten)
{
    const auto containers = Gui::Details::OutputContainers();
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(containers.empty());
    for (const std::string& c : containers)
        EXPECT_TRUE(Conf::CanMux(c)) << c;
}

struct RoundTrip {
    const char* name;
    Gui::Details::PresetChoice choice;
};

class PresetChoiceTest : public PresetDialogTest, public testing::WithParamInterface<RoundTrip> {};

// What the editor makes reads back as what was chosen, through the runner's own reader.
TEST_P(PresetChoiceTest, MakesAPresetThatReadsBackAsChosen)
{
    using Gui::Details::RateMode;
    const auto& c = GetParam().choice;
    // Every case starts from the tree of an mp4 preset that the choice is written over. Settings
    // left behind by that base would show up below, for instance as video in the mp3 case.
    const Core::Property root = Gui::Details::MakePresetRoot(m_mp4[0]->GetRoot(), c);
    const auto preset = Conf::Preset::Create(root);
    EXPECT_EQ(preset->GetContainer(), c.container);
    const auto video = Conf::ReadVideoOutputSettings(*preset);
    // An empty video codec in the choice means a preset without video, even when a size and a
    // frame rate were set, as in Mp3Only.
    ASSERT_EQ(video.has_value(), !c.videoCodec.empty());
    if (video) {
        EXPECT_EQ(video->codecId, c.videoCodec);
        // A width of 0 stands for no chosen size and must come back as an absent value, not as a
        // frame of size 0. The frame rate and the sample rate follow the same rule.
        EXPECT_EQ(video->frameSize.has_value(), c.width > 0);
        if (video->frameSize) {
            EXPECT_EQ(video->frameSize->width, static_cast<std::uint32_t>(c.width));
        }
        EXPECT_EQ(video->frameRate.has_value(), c.frameRateNum > 0);
    }
    const auto audio = Conf::ReadAudioOutputSettings(*preset);
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->codecId, c.audioCodec);
    EXPECT_EQ(audio->sampleRate.value_or(0), c.sampleRate);
    const auto back = Gui::Details::ChoiceOf(root);
    EXPECT_EQ(back.videoRate, c.videoRate);
    EXPECT_EQ(back.audioRate, c.audioRate);
    // Choice() fills in the bitrates and the quality whatever the mode, so a number is compared
    // just where its mode makes it count.
    if (c.videoRate == RateMode::Bitrate) {
        EXPECT_EQ(back.videoBitrate, c.videoBitrate);
    }
    if (c.videoRate == RateMode::Quality) {
        // A quality of 70 may come back as anything from 67 to 73, because it passes through the
        // coarser scale.
        EXPECT_NEAR(back.videoQuality, c.videoQuality, 3);  // the engine's scale has 32 steps
    }
    if (c.audioRate == RateMode::Bitrate) {
        EXPECT_EQ(back.audioBitrate, c.audioBitrate);
    }
    EXPECT_EQ(back.channels, c.channels);
}

// Fills in both a bitrate and a quality for video, so that the mode alone decides which of them
// reaches the preset.
Gui::Details::PresetChoice Choice(const char* container, const char* video, Gui::Details::RateMode videoRate, const char* audio,
                                  Gui::Details::RateMode audioRate)
{
    Gui::Details::PresetChoice c;
    c.container = container;
    c.videoCodec = video;
    c.videoRate = videoRate;
    c.videoBitrate = 1500000;
    c.videoQuality = 70;
    c.audioCodec = audio;
    c.audioRate = audioRate;
    c.audioBitrate = 160000;
    return c;
}

// Takes the choice by value and returns it with a size, rate and channel count added. 30000/1001
// is about 29.97 frames per second, a rate that a whole number couldn't hold.
Gui::Details::PresetChoice Sized(Gui::Details::PresetChoice c)
{
    c.width = 1280;
    c.height = 720;
    c.frameRateNum = 30000;
    c.frameRateDen = 1001;
    c.sampleRate = 48000;
    c.channels = 1;
    return c;
}

using Gui::Details::RateMode;
INSTANTIATE_TEST_SUITE_P(
    Choices, PresetChoiceTest,
    testing::Values(RoundTrip{"Mp4Bitrates", Choice("mp4", "h264", RateMode::Bitrate, "aac", RateMode::Bitrate)},
                    RoundTrip{"MkvQualitySized", Sized(Choice("mkv", "mpeg4", RateMode::Quality, "mp3", RateMode::Quality))},
                    RoundTrip{"WebmAutomatic", Choice("webm", "vp9", RateMode::Automatic, "opus", RateMode::Automatic)},
                    RoundTrip{"Mp3Only", Sized(Choice("mp3", "", RateMode::Automatic, "mp3", RateMode::Bitrate))}),
    [](const auto& row) { return std::string(row.param.name); });

// Only the container is changed, starting from an mp4 preset. That alone must drop the video and
// move the audio codec to one the mp3 container takes.
TEST_F(PresetDialogTest, AnAudioContainerMakesAPresetWithoutVideo)
{
    Gui::PresetDialog dialog(m_settings, m_store, m_mp4, m_mp4[0], false, nullptr);
    auto* container = dialog.findChild<QComboBox*>("containerBox");
    container->setCurrentIndex(container->findData(QString("mp3")));
    dialog.findChild<QLineEdit*>("presetNameEdit")->setText("Voice");
    dialog.accept();
    const auto made = dialog.GetConvertationPreset();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetContainer(), "mp3");
    EXPECT_TRUE(Conf::IsAudioOnlyPreset(made));
    EXPECT_EQ(Conf::ReadAudioOutputSettings(*made)->codecId, "mp3");
}

}  // namespace
}  // namespace Tavrin::Test
