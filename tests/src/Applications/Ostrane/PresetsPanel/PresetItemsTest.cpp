// Preset and group items: their roles, stream descriptions and pictures.
#include "PresetsPanelFixture.h"

#include "src/Applications/Ostrane/Presets/PresetPictures.h"

#include <QListWidgetItem>

namespace Tavrin::Testing {
namespace {

// Drives a PresetItemCreator directly, without a panel: SetUp loads a store from the shipped
// catalogue, and the tests build items or icons from stored presets or from hand-made property
// trees, then compare item roles or rendered pixels. InitPresetPictures runs in SetUp, before any
// test asks for an icon. Items made here belong to no list widget, so the tests hold them in
// unique_ptr to have them deleted.
class PresetItemsTest : public PresetsPanelFixture {
protected:
    void SetUp() override
    {
        PresetsPanelFixture::SetUp();
        InitPresetPictures();
        m_store = LoadStore();
    }

    std::unique_ptr<QListWidgetItem> ItemOf(const std::string& id, PresetGroupType group = TypeFeatured) const
    {
        const Conf::IPresetPtr preset = m_store->GetPreset(id);
        // A non-fatal check, because gtest's ASSERT macros can only be used in functions returning
        // void. The streamed id tells which catalogue entry was not found.
        EXPECT_TRUE(preset) << id;
        return std::unique_ptr<QListWidgetItem>(m_creator.CreatePresetItem(preset, m_store->LocalizedName(preset), group));
    }

    // Brings an icon to one size limit and one pixel format, so that QImage's == compares pictures
    // by their pixels. Expected images read from resource files are converted to the same format
    // for this reason. A role that holds no icon gives a null image.
    static QImage Picture(const QVariant& icon)
    {
        return qvariant_cast<QIcon>(icon).pixmap(112, 112).toImage().convertToFormat(QImage::Format_ARGB32);
    }

    ClientAPI::PresetStoragePtr m_store;
    PresetItemCreator m_creator;
};

TEST_F(PresetItemsTest, PresetItemCarriesWhatTheViewsRead)
{
    const auto item = ItemOf("mp4_h264_hd", TypeVideo);
    EXPECT_EQ(item->data(IPresetsWidget::PresetIdRole).toString(), QStringLiteral("mp4_h264_hd"));
    EXPECT_EQ(item->data(Qt::DisplayRole).toString(), item->data(IPresetsWidget::PresetNameRole).toString());
    EXPECT_FALSE(item->data(Qt::DisplayRole).toString().isEmpty());
    EXPECT_EQ(item->data(IPresetsWidget::PresetGroupTypeRole).toInt(), TypeVideo);
    EXPECT_EQ(item->data(IPresetsWidget::FormatNameRole).toString(), QStringLiteral("MP4"));
    EXPECT_EQ(item->data(IPresetsWidget::VideoCodecRole).toString(), QStringLiteral("H.264"));
    EXPECT_EQ(item->data(IPresetsWidget::AudioCodecRole).toString(), QStringLiteral("AAC"));
    // NoAccelerationRole is the value expected under AccelerationRole here, not another role to
    // read.
    EXPECT_EQ(item->data(IPresetsWidget::AccelerationRole).toInt(), IPresetsWidget::NoAccelerationRole);
    // Needed beside the two inequalities below: a null normal picture would also differ from the
    // pressed and disabled ones, and they would pass.
    EXPECT_FALSE(Picture(item->data(Qt::DecorationRole)).isNull());
    EXPECT_NE(Picture(item->data(Qt::DecorationRole)), Picture(item->data(IPresetsWidget::IconPressedRole)));
    EXPECT_NE(Picture(item->data(Qt::DecorationRole)), Picture(item->data(IPresetsWidget::IconDisabledRole)));
    for (int role : {IPresetsWidget::QuickpassIconRole, IPresetsWidget::IntelIconRole, IPresetsWidget::NvencIconRole,
                     IPresetsWidget::AmfIconRole})
        EXPECT_FALSE(qvariant_cast<QIcon>(item->data(role)).isNull()) << role;
}

TEST_F(PresetItemsTest, StreamsMissingFromThePresetLeaveTheirTextsEmptyOrNoVideo)
{
    const auto audio = ItemOf("mp3_192");
    // The two streams differ when absent: without video the codec text reads "No video" while the
    // resolution stays empty, and without audio the codec text is simply empty.
    EXPECT_EQ(audio->data(IPresetsWidget::VideoCodecRole).toString(), QStringLiteral("No video"));
    EXPECT_TRUE(audio->data(IPresetsWidget::ResolutionRole).toString().isEmpty());
    EXPECT_EQ(audio->data(IPresetsWidget::AudioCodecRole).toString(), QStringLiteral("MP3"));

    const auto image = ItemOf("png");
    EXPECT_TRUE(image->data(IPresetsWidget::AudioCodecRole).toString().isEmpty());
}

// One row of the size table. The name becomes the suffix of the test's name, so it must be unique
// and made of letters, digits or underscores. When withSize is false the width and height children
// are left out altogether rather than set to zero.
struct ResolutionCase {
    const char* name;
    const char* frameSize;
    const char* mode;  // null: no mode child
    bool withSize;
    const char* expected;
};

// WithParamInterface adds GetParam to the existing fixture, so each row gets its own SetUp and
// m_creator.
class ResolutionTextTest : public PresetItemsTest, public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(ResolutionTextTest, DescribesTheFrameSize)
{
    const ResolutionCase& c = GetParam();
    // The tree is put together from the inside out and ends as stream, then $$VIDEO_RESIZE$$, then
    // $$RESIZE$$, which holds the size fields. The codec sits directly under the stream, beside
    // the resize filter.
    Core::Property stream;
    Core::Property codec;
    codec.SetChildT(std::string("codecId"), std::string("h264"));
    stream.SetChild(Conf::IPreset::KEY_FILTER_VIDEO_CODEC, codec);
    Core::Property resize;
    resize.SetChildT(std::string("frameSize"), std::string(c.frameSize));
    if (c.withSize) {
        resize.SetChildT(std::string("width"), std::int64_t{1280});
        resize.SetChildT(std::string("height"), std::int64_t{720});
    }
    // A std::string must not be built from a null pointer, so a null mode leaves the child out.
    if (c.mode)
        resize.SetChildT(std::string("mode"), std::string(c.mode));
    Core::Property filter;
    filter.SetChild("$$RESIZE$$", resize);
    stream.SetChild("$$VIDEO_RESIZE$$", filter);

    QString codecText, resolution;
    m_creator.FillVideoStreamDescription(stream, codecText, resolution);
    EXPECT_EQ(codecText, QStringLiteral("H.264"));
    EXPECT_EQ(resolution, QString::fromLatin1(c.expected));
}

// With a size, "custom" becomes 1280x720, and the mode only adds a prefix: smart_fit gives "fit
// to", up_to gives "up to", while stretch or no mode gives none. Without a size the frameSize word
// itself is shown, as in "Original". The last row has smart_fit but no size and still reads
// "Custom", so the mode has no effect there.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ResolutionTextTest,
    ::testing::Values(ResolutionCase{"SmartFit", "custom", "smart_fit", true, "fit to 1280x720"},
                      ResolutionCase{"UpTo", "custom", "up_to", true, "up to 1280x720"},
                      ResolutionCase{"OtherMode", "custom", "stretch", true, "1280x720"},
                      ResolutionCase{"NoMode", "custom", nullptr, true, "1280x720"},
                      ResolutionCase{"Named", "original", nullptr, false, "Original"},
                      ResolutionCase{"CustomWithoutSize", "custom", "smart_fit", false, "Custom"}),
    [](const ::testing::TestParamInfo<ResolutionCase>& row) { return std::string(row.param.name); });

TEST_F(PresetItemsTest, UserPresetShowsThePictureOfThePresetItWasMadeFrom)
{
    const Conf::IPresetPtr user = AddUserPreset(m_store, "mp4_h264_hd", "My phone clip");
    ASSERT_TRUE(user);
    // The user preset has an id of its own, so a match with the base picture cannot come from both
    // sharing one id.
    ASSERT_NE(user->GetId(), "mp4_h264_hd");
    const Conf::IPresetPtr base = m_store->GetPreset("mp4_h264_hd");
    // A second stored preset guards against a false pass: if every preset got the same default
    // picture, the equality below would hold as well.
    const Conf::IPresetPtr other = m_store->GetPreset("mp4_h264_4k");
    EXPECT_EQ(Picture(m_creator.PresetIcon(user, {}, {})), Picture(m_creator.PresetIcon(base, {}, {})));
    EXPECT_NE(Picture(m_creator.PresetIcon(user, {}, {})), Picture(m_creator.PresetIcon(other, {}, {})));
}

TEST_F(PresetItemsTest, PresetWithoutPictureFallsBackToItsFirstFormatOrDeviceGroup)
{
    Core::Property root = m_store->GetPreset("mp3_192")->GetRoot();
    root.SetChildT(Conf::IPreset::KEY_ID, std::string("unpictured_preset"));
    // The order of the tags is what is tested. $$DEFAULT_PRESET$$ and custom_x are passed over
    // because they name neither a format nor a device, format_mp3 is taken, and device_phones
    // comes too late to matter.
    Core::Property tags(Conf::IPreset::KEY_TAGS, Core::Property::Type::Array);
    for (const char* tag : {"$$DEFAULT_PRESET$$", "custom_x", "format_mp3", "device_phones"})
        tags.AddChildT(std::string(), std::string(tag));
    root.SetChild(Conf::IPreset::KEY_TAGS, tags);
    const Conf::IPresetPtr preset = Conf::Preset::Create(root);

    const QImage group = Picture(m_creator.PresetGroupIcon("format_mp3", {}));
    EXPECT_EQ(Picture(m_creator.PresetIcon(preset, {}, {})), group);
    // Whatever state was asked for, the fallback is the group's normal picture.
    EXPECT_EQ(Picture(m_creator.PresetIcon(preset, {}, PresetItemCreator::ICON_STATE_PRESSED)), group);
    // A group named by the caller wins over the preset's tags: device_tv is not among them, yet
    // its picture is used.
    EXPECT_EQ(Picture(m_creator.PresetIcon(preset, "device_tv", {})), Picture(m_creator.PresetGroupIcon("device_tv", {})));
}

TEST_F(PresetItemsTest, GroupPicturesComeFromTheLongestMatchingNameOrTheDefaults)
{
    const QImage mp4 = Picture(m_creator.PresetGroupIcon("format_mp4", {}));
    // No exact name is needed: format_mp4__hd is cut back to format_mp4. When nothing matches, a
    // name starting with device_ gets the device default, and codec_whatever gets the format
    // default.
    EXPECT_EQ(Picture(m_creator.PresetGroupIcon("format_mp4__hd", {})), mp4);
    EXPECT_EQ(Picture(m_creator.PresetGroupIcon("device_unknown_gadget", {})),
              QImage(QStringLiteral(":/PresetsWidget/PresetIcons/Groups/device_default.png")).convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(Picture(m_creator.PresetGroupIcon("codec_whatever", {})),
              QImage(QStringLiteral(":/PresetsWidget/PresetIcons/Groups/format_default.png")).convertToFormat(QImage::Format_ARGB32));
}

TEST_F(PresetItemsTest, GroupItemCarriesItsTagAndIsUnmarked)
{
    std::unique_ptr<QListWidgetItem> item(m_creator.CreatePresetGroupItem("device_tv", "TVs"));
    EXPECT_EQ(item->data(Qt::DisplayRole).toString(), QStringLiteral("TVs"));
    EXPECT_EQ(item->data(IPresetsWidget::GroupNameRole).toString(), QStringLiteral("device_tv"));
    EXPECT_FALSE(item->data(IPresetsWidget::GroupSelectedRole).toBool());
    // An invalid variant, not merely an empty id, sets a group tile apart from a preset item.
    EXPECT_FALSE(item->data(IPresetsWidget::PresetIdRole).isValid());
}

// Null presets and an empty group name are bad arguments and raise invalid_argument. A preset that
// exists but has neither a picture nor a usable tag raises logic_error. As invalid_argument
// derives from logic_error, the last check would accept either.
TEST_F(PresetItemsTest, RefusesWhatCannotBeShown)
{
    EXPECT_THROW(m_creator.CreatePresetItem(nullptr, "x", TypeFeatured), std::invalid_argument);
    EXPECT_THROW(m_creator.PresetIcon(nullptr, {}, {}), std::invalid_argument);
    EXPECT_THROW(m_creator.PresetGroupIcon({}, {}), std::invalid_argument);

    Core::Property root = m_store->GetPreset("mp3_192")->GetRoot();
    root.SetChildT(Conf::IPreset::KEY_ID, std::string("untagged"));
    // The tags child is present but has no entries, so the fallback to a group finds nothing to
    // use.
    root.SetChild(Conf::IPreset::KEY_TAGS, Core::Property(Conf::IPreset::KEY_TAGS, Core::Property::Type::Array));
    EXPECT_THROW(m_creator.PresetIcon(Conf::Preset::Create(root), {}, {}), std::logic_error);
}

}  // namespace
}  // namespace Tavrin::Testing
