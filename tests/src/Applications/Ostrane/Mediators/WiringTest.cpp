// The orchestrator's wiring: the window's commands reach the list and the model with the
// current preset, a chosen preset reaches the model, the list's and the presets' reports
// reach the statistics, and the window's spin boxes are safe from the wheel.
#include "src/Applications/Ostrane/Mediators/OrchestratorFixture.h"
#include "Engine/MediaProbe.h"
#include "Transcoder/TranscodingFeatures.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/DataItemDelegate.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/ItemListHeader.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTimer>
#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace Tavrin::Test {
namespace {

// Exercises the orchestrator from outside: a test emits a signal of the window, the list or the
// presets, or calls one of their methods, and reads the effect in the model, the fake runner, the
// recorded statistics or a widget. Effects that must happen within the emission are checked at
// once, while those that need file reading or the event loop go through WaitUntil. The statistics
// cases are table rows sharing one test body. The wheel cases need a window with extra controls,
// so they have a fixture of their own that adds these before the orchestrator is built.
class WiringTest : public testing::Test, public OrchestratorFixture {};

// Gives an empty string for an unknown uid or an item without a preset, so a test fails on the
// comparison rather than on a null pointer.
std::string PresetIdOf(const TranscoderModel& model, std::uint32_t uid)
{
    const auto item = model.GetItemByUid(uid);
    return item && item->GetPreset() ? item->GetPreset()->GetId() : std::string();
}

TEST_F(WiringTest, FilesAddedThroughTheWindowReachTheModelWithTheCurrentPreset)
{
    const Conf::IPresetPtr start = m_presets->GetCurrentPreset();
    ASSERT_TRUE(start) << "a start preset is chosen at construction";
    EXPECT_EQ(m_model.GetGeneralPreset()->GetId(), start->GetId());

    const auto first = GivenLoadedItems({MediaFixture::Path(Media::Mp4)});
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(PresetIdOf(m_model, first[0]), start->GetId());

    // A preset chosen later goes to the files added after it.
    ChoosePreset("webm_vp8_original");
    EXPECT_EQ(m_model.GetGeneralPreset()->GetId(), "webm_vp8_original");
    emit m_window.AddItem(ioPath::from(MediaFixture::Path(Media::Mkv)));
    // This file came in by signal instead of GivenLoadedItems, so the wait is spelled out: the
    // model and the list must both reach two items, and none may still be loading.
    ASSERT_TRUE(WaitUntil([&] {
        return m_model.GetItemCount() == 2 && m_mediator->GetListModel()->GetItemCount() == 2
            && m_model.GetNotReadyItems().empty();
    }));
    const auto uids = m_model.GetItemUids();
    EXPECT_EQ(PresetIdOf(m_model, uids[1]), "webm_vp8_original");
    // The list keeps the model's order, so the second uid sits in row 1.
    EXPECT_EQ(m_mediator->GetListModel()->GetIndexByUid(uids[1]).row(), 1);

    m_mediator->RemoveItemFromModel(uids[0]);
    m_mediator->RemoveItemFromModel(424242);  // unknown: nothing happens
    EXPECT_EQ(m_model.GetItemUids(), std::vector<std::uint32_t>{uids[1]});
    EXPECT_EQ(m_mediator->GetListModel()->GetItemCount(), 1u);

    emit m_window.ConvertStartClicked();
    ASSERT_EQ(m_fakeRunner->starts, 1);
    // The batch receives the remaining item alone; the removed one must not reach the runner.
    ASSERT_EQ(m_fakeRunner->started.size(), 1u);
    EXPECT_EQ(m_fakeRunner->started[0]->GetUid(), uids[1]);
}

// The lossless option is on from the first start: an item whose packets fit the preset is
// marked as a copy, so its row's size is the copy's.
TEST_F(WiringTest, ACopyableItemIsMarkedAsACopyFromTheStart)
{
    // Builds a one-second clip with H.264 video in yuv420p and stereo AAC sound, streams that the
    // MP4 preset chosen below can take over without encoding them again.
    const QString clip = MakeMedia("copyable.mp4", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=1", "-f", "lavfi",
                                                    "-i", "sine=frequency=440:sample_rate=48000:duration=1", "-c:v", "libx264",
                                                    "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac", "2",
                                                    "-shortest"});
    ASSERT_FALSE(clip.isEmpty());
    // Chosen before the file is added, because an item takes the preset that is current at that
    // moment.
    ChoosePreset("mp4_h264_original");
    const auto uids = GivenLoadedItems({clip});
    ASSERT_EQ(uids.size(), 1u);
    const auto item = m_model.GetItemByUid(uids.front());
    // The mark may arrive after loading has finished, so it is waited for rather than read once.
    EXPECT_TRUE(WaitUntil([&] { return item->GetTranscodingFeatures() == TranscodingFeatureNoReencoding; }))
        << "kind " << item->GetTranscodingFeatures();
}

TEST_F(WiringTest, AChosenPresetIsAnnouncedOnceAndSetsTheTotalSizeVisibility)
{
    QSignalSpy configured(m_mediator.get(), &TranscoderMediator::PresetConfigured);
    auto* size = m_window.GetItemListHeader()->findChild<QLabel*>("textOutputSizeNormalModeLabel");
    ASSERT_TRUE(size);
    // The still image comes first, so the label has to be hidden and then shown again for the
    // animated GIF; the video preset must leave it shown.
    for (const char* id : {"png", "gif_animated_480p", "mp4_h264_480p"}) {
        ChoosePreset(id);
        EXPECT_EQ(m_model.GetGeneralPreset()->GetId(), id);
        // isHidden tells the label's own state, while isVisible would also depend on whether the
        // window is on screen.
        EXPECT_EQ(size->isHidden(), std::string(id) == "png") << id;
    }
    // The spy was created after the orchestrator, so the start preset is not counted: three
    // choices give three reports.
    EXPECT_EQ(configured.count(), 3);
}

TEST_F(WiringTest, FileInformationOpensOnceTheFileHasBeenRead)
{
    const auto uids = GivenLoadedItems({MediaFixture::Path(Media::Mp4)});
    QString shown;
    QTimer closer;
    // A modal dialog runs its own event loop, in which this timer still fires; it notes the
    // dialog's name and closes it, or the test would hang there. The timer is declared after the
    // string it writes to and so is destroyed first.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            shown = dialog->objectName();
            dialog->reject();
        }
    });
    closer.start(20);
    emit m_window.FileInfoClickedInMenu(uids[0]);
    // A dialog opened within the emission would already have been noted and closed by the timer,
    // leaving the name filled here.
    EXPECT_TRUE(shown.isEmpty()) << "the file is read off the GUI thread";
    EXPECT_TRUE(WaitUntil([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(shown, "fileInfoDialog");
}

TEST_F(WiringTest, DestroyingTheOrchestratorEmptiesTheModel)
{
    GivenLoadedItems({MediaFixture::Path(Media::Mp4), MediaFixture::Path(Media::Mkv)});
    const auto* counter = m_window.GetItemListHeader()->findChild<QLabel*>("textFileTotalNormalModeLabel");
    ASSERT_TRUE(counter);
    const QString shown = counter->text();
    // From here on m_orchestrator points to a destroyed object, so GivenLoadedItems may no longer
    // be called. The label belongs to the window and can still be read.
    m_mediator.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_model.GetItemCount(), 0u);
    EXPECT_EQ(counter->text(), shown) << "the removals reach none of the orchestrator's slots";
}

// --- reports that reach the statistics only -------------------------------------------------

struct StatisticsRelay {
    const char* name;
    std::function<void(OrchestratorFixture&)> emitIt;
    // The complete record in order; an empty list means that nothing may be recorded.
    std::vector<std::string> expected;
};

class StatisticsRelays : public WiringTest, public testing::WithParamInterface<StatisticsRelay> {};

TEST_P(StatisticsRelays, EachReportIsRecordedOnce)
{
    GetParam().emitIt(*this);
    // Compares the whole record without running the event loop first, so a report must arrive
    // during the emission, and a repeated or stray one fails the test.
    EXPECT_EQ(m_statistics->events, GetParam().expected);
}

// Gives null if the view carries a delegate of another type; the QualityEditor row emits on the
// result directly and so relies on a DataItemDelegate being installed.
DataItemDelegate* DelegateOf(OrchestratorFixture& f)
{
    return qobject_cast<DataItemDelegate*>(f.m_window.GetListView()->itemDelegate());
}

// The numbers and names passed in come back in the expected texts, which shows that the arguments
// survive the relay: ItemChanged with 7 must give "item changed 7". No files are added, so the
// uids have no items behind them.
INSTANTIATE_TEST_SUITE_P(
    Signals, StatisticsRelays,
    testing::Values(
        StatisticsRelay{"DetectButton", [](auto& f) { f.m_presets->DetectDevicePreset(true); },
                        {"device detect clicked", "device detected 0"}},
        StatisticsRelay{"AutomaticDetectionStaysQuiet", [](auto& f) { emit f.m_window.NeedToDetectDevice(false); }, {}},
        StatisticsRelay{"DevicesTab", [](auto& f) { emit f.m_presets->OnDevicesTabClicked(1); }, {"presets tab 1"}},
        StatisticsRelay{"ItemChanged", [](auto& f) { emit f.m_mediator->GetListModel()->ItemChanged(7, false, false); },
                        {"item changed 7"}},
        StatisticsRelay{"EffectRemoved",
                        [](auto& f) { emit f.m_mediator->GetListModel()->NeedToTrackRemoveEffect("crop"); },
                        {"effect removed crop"}},
        StatisticsRelay{"EffectsClicked", [](auto& f) { emit f.m_mediator->GetListModel()->NeedToTrackEffectsClicked(); },
                        {"effects clicked"}},
        StatisticsRelay{"FolderAdded", [](auto& f) { emit f.m_mediator->GetListModel()->NeedToTrackFolderAdded(4, true); },
                        {"folder added 4"}},
        StatisticsRelay{"ToolsMenu", [](auto& f) { emit f.m_window.NeedToTrackToolsMenuClicked("$$GUI_EFFECT_CROP$$"); },
                        {"tools $$GUI_EFFECT_CROP$$"}},
        StatisticsRelay{"BitrateToAll", [](auto& f) { emit f.m_window.ApplyBitrateToAll(9); }, {"bitrate to all 9"}},
        StatisticsRelay{"BitrateType", [](auto& f) { emit f.m_window.BitrateTypeChanged(Converter::VBR); }, {"bitrate type 1"}},
        StatisticsRelay{"AudioToAll", [](auto& f) { emit f.m_mediator->GetListModel()->AppliedAudioToAll(); }, {"audio to all"}},
        StatisticsRelay{"SubtitlesToAll", [](auto& f) { emit f.m_mediator->GetListModel()->AppliedSubtitlesToAll(); },
                        {"subtitles to all"}},
        StatisticsRelay{"QualityEditor", [](auto& f) { emit DelegateOf(f)->ItemQualityEditorRequested(5, nullptr); },
                        {"quality editor 5"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(WiringTest, EffectRemovalRequestsPassOnlyWithEffects)
{
    QSignalSpy requested(m_mediator.get(), &TranscoderMediator::RemoveEffectsRequested);
    // An empty set of effects must stop at the orchestrator; the second call differs in that set
    // alone and passes with its uid, 3.
    emit m_mediator->GetListModel()->RemoveEffects(3, {});
    EXPECT_EQ(requested.count(), 0);
    emit m_mediator->GetListModel()->RemoveEffects(3, {"crop", "rotate"});
    ASSERT_EQ(requested.count(), 1) << "delivered within the list's emission";
    EXPECT_EQ(requested[0][0].value<uint32_t>(), 3u);
}

// --- the wheel over the window --------------------------------------------------------------

class WheelTest : public testing::Test, public OrchestratorFixture {
public:
    // The null runner factory leaves the fake runner in place. The lambda runs before the
    // orchestrator is built, so whatever that does to the window's controls at construction covers
    // these too.
    WheelTest()
        : OrchestratorFixture(nullptr, [](MainForm& window) {
              auto* layout = window.centralWidget()->layout();
              for (const char* name : {"focused", "other"}) {
                  auto* spin = new QSpinBox;
                  spin->setObjectName(name);
                  spin->setRange(0, 100);
                  // The middle of the range leaves room for a step in either direction, so a value
                  // held at a limit cannot pass for an ignored wheel.
                  spin->setValue(50);
                  // Adding the box to the layout gives it a parent inside the window, which then
                  // owns it and lets findChild reach it by name.
                  layout->addWidget(spin);
              }
              auto* combo = new QComboBox;
              combo->setObjectName("combo");
              combo->addItems({"a", "b", "c"});
              layout->addWidget(combo);
          })
    {
        m_spin = m_window.findChild<QSpinBox*>("focused");
        m_other = m_window.findChild<QSpinBox*>("other");
        m_combo = m_window.findChild<QComboBox*>("combo");
        m_window.show();
        // Keyboard focus goes to a widget of the active window, so the window is shown and
        // activated before the test asks for focus.
        QApplication::setActiveWindow(&m_window);
    }

    static void Wheel(QWidget* target)
    {
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        // An angle of 120 is one notch of an ordinary wheel, in eighths of a degree. The event is
        // sent straight to the target and handled before the call returns, wherever the real
        // pointer is.
        QWheelEvent event(at, target->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }

    QSpinBox* m_spin;
    QSpinBox* m_other;
    QComboBox* m_combo;
};

TEST_F(WheelTest, WhileASpinBoxHasTheFocusTheWheelChangesNothing)
{
    ASSERT_TRUE(m_spin && m_other && m_combo);
    // Qt gives a combo box WheelFocus by default. StrongFocus still lets Tab and a click focus it,
    // but the wheel no longer does.
    EXPECT_EQ(m_combo->focusPolicy(), Qt::StrongFocus);

    m_spin->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == m_spin; }, 5000));
    Wheel(m_spin);
    // The box under the wheel need not be the focused one: both must stay at 50.
    Wheel(m_other);
    EXPECT_EQ(m_spin->value(), 50);
    EXPECT_EQ(m_other->value(), 50);

    // The counter-check: the same event now has to change the value, which shows that the
    // unchanged values above were not due to an event that has no effect.
    m_combo->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == m_combo; }, 5000));
    Wheel(m_other);
    EXPECT_NE(m_other->value(), 50) << "with the focus elsewhere the wheel works as usual";
}

}  // namespace
}  // namespace Tavrin::Test
