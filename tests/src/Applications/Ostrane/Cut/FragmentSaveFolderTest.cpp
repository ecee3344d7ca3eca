// A fragment saved from the trim tool goes through the main window's output-folder
// mediator, wired as the application wires it: the mediator is asked for its own folder and
// for the fragment's, a refusal saves nothing, and a folder that cannot be made gives the
// mediator's message instead of a silent failure.
#include "Transcoder/DataItem.h"
#include "Transcoder/Runner/Transcoder.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/Effect/EffectsToolBar.h"
#include "src/Applications/Ostrane/Features/Cut/Details/CutItemCollectionPanel.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/CutPanel.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/PlayerCutControls.h"
#include "src/Applications/Ostrane/Player/PlayerControlPanel.h"
#include "src/Applications/Ostrane/Mediators/DestinationDirectoryMediator.h"
#include "src/Applications/Ostrane/Mediators/Mediator.h"
#include "src/Applications/Ostrane/Mediators/OrchestratorFixture.h"
#include "src/Applications/Ostrane/Mediators/PlayerMediator.h"
#include "src/Applications/Ostrane/Player/PlayerWidget.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>

namespace Tavrin::Test {
namespace {

class FragmentSaveFolder : public testing::Test, public OrchestratorFixture {
protected:
    FragmentSaveFolder()
        : OrchestratorFixture([](TranscoderModel& model) { return std::make_shared<Transcoder>(model); })
    {
        SetSetting(Settings::playSoundAfterConversion, false);
        SetSetting(Settings::openFoldersAfterConversion, false);
        m_model.SetDestinationTheSameAsSource(false);
        PlayerMediator::Services s;
        s.player.settings = m_settings;
        s.effects.askApply = [] { return 0; };
        s.effects.alert = [](const QString&, const QString&) {};
        mediator = std::make_unique<PlayerMediator>(m_model, s);
        mediator->Connect(m_window, *m_mediator);
        Mediator::ConnectFragmentSaves(*m_mediator, *mediator);
    }
    ~FragmentSaveFolder() override
    {
        mediator.reset();
        QCoreApplication::processEvents();
    }
    // A one-second clip in the list, converted into folder, with the editor open on its trim tool.
    void GivenTrimmedClipFor(const QString& folder)
    {
        m_model.SetDestinationDirectoryPath(ioPath::from(folder), false);
        const QString path = m_sources.filePath("Clip.mp4");
        QProcess p;
        p.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=1",
                           "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", path});
        ASSERT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0);
        const auto uids = GivenLoadedItems({path});
        ASSERT_FALSE(uids.empty());
        mediator->OnCurrentItemChanged(uids.back());
        emit m_window.ShowEditor();
        mediator->GetPlayerWindow()->GetEffectsToolBar()->GetButton(GUI_EFFECT_TRIM)->click();
        // A marker in the middle: two fragments, each of which can be saved.
        mediator->GetPlayerWindow()->GetPlayerPlaybackControlPanelFromPlayer()->SetPlaybackPosition(500000);
        mediator->GetCutPanel()->GetCutControls()->Button(1)->click();
    }
    QPushButton* SaveButton()
    {
        return mediator->GetCutPanel()->GetSegmentPanel()->findChild<QPushButton*>("saveIntervalButton");
    }
    // A row shows its save running: the save has not been answered yet.
    bool Saving()
    {
        for (auto* row : mediator->GetCutPanel()->GetSegmentPanel()->Rows())
            if (row->GetIntervalState() == Converter::Details::CutItemCollectionDelegate::Saving)
                return true;
        return false;
    }

    QTemporaryDir m_sources, m_out;
    std::unique_ptr<PlayerMediator> mediator;
};

struct FolderAnswer {
    const char* name;
    bool canCreate;
    bool saved;
};

class FolderAnswers : public FragmentSaveFolder, public testing::WithParamInterface<FolderAnswer> {};

TEST_P(FolderAnswers, TheMainWindowsFolderMediatorDecidesWhetherTheFragmentIsSaved)
{
    m_destination->canCreate = GetParam().canCreate;
    GivenTrimmedClipFor(m_out.path());
    QPushButton* save = SaveButton();
    ASSERT_TRUE(save);
    ASSERT_TRUE(save->isEnabled());
    AlertAnswerer answer(QMessageBox::Ok);
    save->click();
    ASSERT_FALSE(m_destination->created.isEmpty());
    EXPECT_EQ(m_destination->created.front(), QString()) << "its own folder first";
    const QString fragment = m_out.filePath("Clip_1.mp4");
    if (GetParam().saved) {
        ASSERT_EQ(m_destination->created.size(), 2);
        EXPECT_EQ(QDir(m_destination->created[1]), QDir(m_out.path())) << "then the fragment's";
        // The rows are built again from the list once the segment is saved: ask for the button anew.
        EXPECT_TRUE(WaitUntil([&] { return QFile::exists(fragment) && SaveButton() && SaveButton()->isEnabled(); }, 60000));
        EXPECT_EQ(answer.shown, 0);
    } else {
        EXPECT_EQ(m_destination->created.size(), 1);
        ASSERT_TRUE(WaitUntil([&] { return !Saving() && SaveButton() && SaveButton()->isEnabled(); }))
            << "the editor works again";
        // The mediator has told why (this fake says nothing): the editor adds no message of its own.
        EXPECT_EQ(answer.shown, 0) << answer.lastText.toStdString();
        EXPECT_TRUE(QDir(m_out.path()).entryList(QDir::Files).isEmpty()) << "nothing is saved";
    }
}

INSTANTIATE_TEST_SUITE_P(All, FolderAnswers,
                         testing::Values(FolderAnswer{"Accepted", true, true}, FolderAnswer{"Refused", false, false}),
                         [](const testing::TestParamInfo<FolderAnswer>& p) { return p.param.name; });

// Quitting while a fragment saves from the open Trim tab: the trim tool lets the editor work
// again as the window is taken down, and nothing of the taken-down editor answers that.
TEST_F(FragmentSaveFolder, QuittingWhileAFragmentSavesFromTheTrimTabEndsCleanly)
{
    GivenTrimmedClipFor(m_out.path());
    QPushButton* save = SaveButton();
    ASSERT_TRUE(save);
    save->click();
    ASSERT_TRUE(Saving());
    mediator.reset();
    QCoreApplication::processEvents();
}

TEST_F(FragmentSaveFolder, AFolderThatCannotBeMadeGivesTheMediatorsMessage)
{
    // Below a plain file no folder can be made, whoever runs the test.
    const QString blocker = m_out.filePath("file");
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    GivenTrimmedClipFor(blocker + "/out");
    DestinationDirectoryMediator folders(m_window, nullptr, DirectoryMediator::Services{m_settings, nullptr, nullptr, nullptr});
    folders.SelectionPath(DestinationDirectoryMediator::FolderSelection, blocker + "/out");  // the folder the user chose
    mediator->GetCutPanel()->AddDestinationDirectoryMediator(&folders);
    AlertAnswerer answer(QMessageBox::Ok);
    ASSERT_TRUE(SaveButton());
    ASSERT_TRUE(SaveButton()->isEnabled());
    SaveButton()->click();
    ASSERT_TRUE(WaitUntil([&] { return answer.shown > 0; }, 20000));
    EXPECT_EQ(answer.lastText, "Invalid destination path. Can't access the specified output folder");
    EXPECT_FALSE(QFileInfo::exists(blocker + "/out")) << "nothing was written";
    ASSERT_TRUE(WaitUntil([&] { return !Saving() && SaveButton() && SaveButton()->isEnabled(); }));
    EXPECT_EQ(answer.shown, 1) << "the mediator's message alone, last: " << answer.lastText.toStdString();
}

}  // namespace
}  // namespace Tavrin::Test
