// The preset editor stores what the user made as a user preset.
#include "App/Settings/IniSettingsStore.h"
#include "src/Applications/Ostrane/Presets/PresetDialog.h"
#include "src/Applications/Ostrane/Presets/PresetsController.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

class PresetDialogTest : public testing::Test {
protected:
    PresetDialogTest()
    {
        auto files = PresetsController::PresetFiles::Default();
        m_store->LoadPresets(files.standard, ioPath());
        m_store->GetPresetsByTag("format_mp4", m_mp4);
    }

    Conf::IPresetPtr Preset(const std::string& id) const { return m_store->GetPreset(id); }

    QTemporaryDir m_temp;
    std::shared_ptr<App::IniSettingsStore> m_settings =
        std::make_shared<App::IniSettingsStore>(m_temp.filePath("settings.ini"));
    ClientAPI::PresetStoragePtr m_store = ClientAPI::PresetStorage::Create();
    std::vector<Conf::IPresetPtr> m_mp4;
};

TEST_F(PresetDialogTest, AcceptingStoresANamedUserPresetMadeFromTheChosenOne)
{
    ASSERT_GE(m_mp4.size(), 2u);
    Gui::PresetDialog dialog(m_settings, m_store, m_mp4, m_mp4[1], false, nullptr);
    dialog.SetTagList({"format_mp4"});
    auto* box = dialog.findChild<QComboBox*>("presetBox");
    auto* name = dialog.findChild<QLineEdit*>("presetNameEdit");
    ASSERT_TRUE(box && name);
    EXPECT_EQ(box->currentIndex(), 1);  // the current preset is shown first
    name->setText("  My phone  ");
    dialog.accept();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const Conf::IPresetPtr made = dialog.GetConvertationPreset();
    ASSERT_TRUE(made);
    EXPECT_EQ(m_store->GetPreset(made->GetId()), made);
    EXPECT_TRUE(made->IsUserPreset());
    EXPECT_EQ(made->GetName(), "My phone");
    EXPECT_EQ(made->GetBaseId(), m_mp4[1]->GetId());
    EXPECT_EQ(made->GetContainer(), m_mp4[1]->GetContainer());
    const auto tags = made->GetTags();
    EXPECT_NE(std::find(tags.begin(), tags.end(), "format_mp4"), tags.end());
}

TEST_F(PresetDialogTest, AnEmptyNameStoresNothing)
{
    Gui::PresetDialog dialog(m_settings, m_store, m_mp4, m_mp4[0], false, nullptr);
    auto* name = dialog.findChild<QLineEdit*>("presetNameEdit");
    name->setText("   ");
    EXPECT_FALSE(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
    const std::size_t before = m_store->GetPresets().size();
    dialog.accept();
    EXPECT_FALSE(dialog.GetConvertationPreset());
    EXPECT_EQ(m_store->GetPresets().size(), before);
}

}  // namespace
}  // namespace Tavrin::Test
