// The current preset decides what a real conversion writes: the orchestrator with the real
// runner and the shipped presets, read back with the ffprobe command line.
#include "Transcoder/Runner/Transcoder.h"
#include "src/Applications/Ostrane/Mediators/OrchestratorFixture.h"
#include "src/Applications/Ostrane/Presets/PresetsHistoryManager.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <map>

namespace Tavrin::Test {
namespace {

constexpr int kHangGuardMs = 300000;

struct Probed {
    bool ok = false;
    QString format;
    std::map<QString, QString> codecs;  // stream type -> codec
};

Probed FfProbe(const QString& file)
{
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-show_entries", "stream=codec_type,codec_name:format=format_name", "-of", "json", file});
    Probed r;
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return r;
    const QJsonObject root = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    r.format = root["format"].toObject()["format_name"].toString();
    for (const QJsonValue& v : root["streams"].toArray())
        r.codecs[v.toObject()["codec_type"].toString()] = v.toObject()["codec_name"].toString();
    r.ok = true;
    return r;
}

class CurrentPresetConversionTest : public testing::Test, public OrchestratorFixture {
public:
    CurrentPresetConversionTest()
        : OrchestratorFixture([](TranscoderModel& model) { return std::make_shared<Transcoder>(model); })
    {
        SetSetting(Settings::playSoundAfterConversion, false);
        SetSetting(Settings::openFoldersAfterConversion, false);
        m_model.SetDestinationTheSameAsSource(false);
        m_model.SetDestinationDirectoryPath(ioPath::from(m_out.path()), false);
    }

    // Converts the list and gives the output of its one item.
    QString ConvertOne()
    {
        const std::size_t before = m_statistics->finished.size();
        emit m_window.ConvertStartClicked();
        EXPECT_TRUE(WaitUntil([&] { return m_statistics->finished.size() > before; }, kHangGuardMs));
        const auto uids = m_model.GetItemUids();
        EXPECT_EQ(uids.size(), 1u);
        const auto item = uids.empty() ? nullptr : m_model.GetItemByUid(uids[0]);
        EXPECT_TRUE(item && item->GetStatus() == DataItemStatusFinished);
        return item ? item->GetOutputPath().toQString() : QString();
    }

    QTemporaryDir m_out;
};

TEST_F(CurrentPresetConversionTest, ChangingTheCurrentPresetChangesWhatTheConversionWrites)
{
    const Conf::IPresetPtr start = m_presets->GetCurrentPreset();
    ASSERT_TRUE(start) << "a current preset exists from the start";
    ASSERT_TRUE(m_model.GetGeneralPreset());
    EXPECT_EQ(m_model.GetGeneralPreset()->GetId(), start->GetId());

    // The file takes the start preset; the preset chosen afterwards is what it is converted with.
    GivenLoadedItems({MediaFixture::Path(Media::Mp4)});
    ChoosePreset("webm_vp8_original");
    const QString webm = ConvertOne();
    EXPECT_EQ(QFileInfo(webm).suffix(), "webm");
    const Probed first = FfProbe(webm);
    ASSERT_TRUE(first.ok) << webm.toStdString();
    EXPECT_TRUE(first.format.contains("webm")) << first.format.toStdString();
    EXPECT_EQ(first.codecs.at("video"), "vp8");

    m_model.RemoveAllItems();
    ChoosePreset("mp3_192");
    GivenLoadedItems({MediaFixture::Path(Media::Mp4)});
    const QString mp3 = ConvertOne();
    EXPECT_EQ(QFileInfo(mp3).suffix(), "mp3");
    const Probed second = FfProbe(mp3);
    ASSERT_TRUE(second.ok) << mp3.toStdString();
    EXPECT_EQ(second.format, "mp3");
    EXPECT_EQ(second.codecs.count("video"), 0u);
    EXPECT_EQ(second.codecs.at("audio"), "mp3");

    // Each batch recorded the preset it started with, newest last.
    PresetsHistoryManager history(m_settings);
    history.LoadLastUsed();
    EXPECT_EQ(history.GetHistory(), (std::deque<std::string>{start->GetId(), "webm_vp8_original", "mp3_192"}));
}

}  // namespace
}  // namespace Tavrin::Test
