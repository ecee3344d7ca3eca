// The quality editor pop-ups, headless: what they show for what the controller sets, and
// which edits they report.
#include "src/Applications/Ostrane/QualityEditor/AudioQualityEditorWidget.h"
#include "src/Applications/Ostrane/QualityEditor/ImageQualityEditorWidget.h"
#include "src/Applications/Ostrane/ProgressButton.h"
#include "src/Applications/Ostrane/QualityEditor/QualityEditorControls.h"
#include "src/Applications/Ostrane/QualityEditor/VideoQualityEditorWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace Tavrin::Converter {
namespace {

// The lookup goes by object name and exact widget type, so the names in these tests must match
// those the editors give their children. A miss is recorded with the name but does not end the
// test, because gtest's ASSERT macros cannot be used in a function that returns a value.
template <class T>
T* Child(QWidget& w, const char* name)
{
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

QString Text(QWidget& w, const char* name) { return Child<QLabel>(w, name)->text(); }

// Ten rates in bits per second, evenly spaced so that index i holds 32000 * (i + 1). The tests
// below count on this: index 3 is 128000, index 4 is 160000 and index 5 is 192000.
std::vector<unsigned long long> Kbps32To320()
{
    std::vector<unsigned long long> list;
    for (unsigned long long b = 32000; b <= 320000; b += 32000)
        list.push_back(b);
    return list;
}

// gtest builds a new fixture for each test, so every test starts with an untouched widget and must
// set its own bitrate list.
class AudioWidgetTest : public ::testing::Test {
protected:
    AudioQualityEditorWidget m_widget;
};

TEST_F(AudioWidgetTest, TheSliderWalksTheListOfBitrates)
{
    m_widget.SetAvailableBitrateList(Kbps32To320());
    auto* combo = Child<QComboBox>(m_widget, "currentBitrateComboBox");
    ASSERT_EQ(combo->count(), 10);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("32"));
    EXPECT_EQ(combo->itemText(9), QStringLiteral("320"));
    EXPECT_EQ(Text(m_widget, "bitrateSuffix"), QStringLiteral("Kb/s"));
    auto* slider = Child<QSlider>(m_widget, "qualitySlider");
    EXPECT_EQ(slider->maximum(), 9);

    // Attached only after the list is filled, so the counts below cover the edits alone.
    QSignalSpy edited(&m_widget, &AudioQualityEditorWidget::BitrateEdited);
    // The slider holds an index into the list, not a rate: position 3 is the fourth entry, 128000.
    slider->setValue(3);
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.front().front().value<Bitrate>(), 128000U);
    // The combo box is the second way to make the same edit. The total must be exactly 2, so
    // bringing the slider into line with index 5 may not add a report of its own.
    combo->setCurrentIndex(5);
    ASSERT_EQ(edited.count(), 2);
    EXPECT_EQ(edited.back().front().value<Bitrate>(), 192000U);
}

TEST_F(AudioWidgetTest, ABitrateOutsideTheListLeavesTheChoiceWhereItWas)
{
    m_widget.SetAvailableBitrateList(Kbps32To320());
    QSignalSpy edited(&m_widget, &AudioQualityEditorWidget::BitrateEdited);
    m_widget.SetBitrate(160000);
    EXPECT_EQ(Child<QComboBox>(m_widget, "currentBitrateComboBox")->currentText(), QStringLiteral("160"));
    EXPECT_EQ(Child<QSlider>(m_widget, "qualitySlider")->value(), 4);
    // 150000 falls between the entries 128000 and 160000. A rate without an entry of its own
    // changes neither control, so both still show what the previous call chose.
    m_widget.SetBitrate(150000);
    EXPECT_EQ(Child<QComboBox>(m_widget, "currentBitrateComboBox")->currentText(), QStringLiteral("160"));
    EXPECT_EQ(Child<QSlider>(m_widget, "qualitySlider")->value(), 4);
    EXPECT_EQ(edited.count(), 0);  // what the controller sets is never reported back
}

// One row of the size test: a size in bytes and the number, decimals and unit expected for it.
// Units are decimal, so 5400000 bytes are 5.4 MB. The name becomes part of the gtest name and may
// hold only letters, digits and underscores.
struct SizeCase {
    const char* name;
    unsigned long long size;
    double shown;
    int decimals;
    const char* unit;
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class AudioSizeTest : public AudioWidgetTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(AudioSizeTest, ShowsTheSizeInItsUnit)
{
    m_widget.SetFileSize(GetParam().size);
    // The expected text is built with the system locale, since the decimal separator depends on
    // the machine. The decimals are fixed, not trimmed: 5.4 with two of them reads 5.40 where the
    // separator is a point.
    EXPECT_EQ(Text(m_widget, "currentSizeLabel"), QLocale::system().toString(GetParam().shown, 'f', GetParam().decimals));
    EXPECT_EQ(Text(m_widget, "sizeSuffix"), QString::fromLatin1(GetParam().unit));
}

// The decimals shrink as the number grows: 5.4 and 2.5 get two, 123 gets one and plain bytes none.
// The gigabyte row is also larger than a signed 32-bit integer can hold.
INSTANTIATE_TEST_SUITE_P(Sizes, AudioSizeTest,
                         ::testing::Values(SizeCase{"Bytes", 999, 999, 0, "B"}, SizeCase{"Megabytes", 5400000, 5.4, 2, "MB"},
                                           SizeCase{"HundredsOfMegabytes", 123000000, 123, 1, "MB"},
                                           SizeCase{"Gigabytes", 2500000000ULL, 2.5, 2, "GB"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(AudioWidgetTest, TheAnimationShowsOnlyForASlowPrediction)
{
    // isVisible() is false for any child of a window that is not shown, so without this call the
    // checks for hidden widgets would pass whatever the editor did.
    m_widget.show();
    auto* indicator = Child<QLabel>(m_widget, "loadingIndicator");
    m_widget.SetSizeStatus(IItemSizePredictor::Predicting);
    QTest::qWait(200);
    m_widget.SetSizeStatus(IItemSizePredictor::Ready);
    m_widget.SetFileSize(5400000);
    // By the end of this wait 700 ms have gone by since the prediction began, more than the 650 ms
    // after which the second half expects the animation. A delayed start that Ready had failed to
    // cancel would therefore show up here.
    QTest::qWait(500);
    EXPECT_FALSE(indicator->isVisible());
    EXPECT_TRUE(Child<QLabel>(m_widget, "currentSizeLabel")->isVisible());

    m_widget.SetSizeStatus(IItemSizePredictor::Predicting);
    // This time the prediction stays open past the delay, and the animation takes the place of
    // both the number and its unit.
    QTest::qWait(650);
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_FALSE(Child<QLabel>(m_widget, "currentSizeLabel")->isVisible());
    EXPECT_FALSE(Child<QLabel>(m_widget, "sizeSuffix")->isVisible());
    // Leaving the prediction hides the animation at once: the checks follow without the event loop
    // running in between.
    m_widget.SetSizeStatus(IItemSizePredictor::None);
    EXPECT_FALSE(indicator->isVisible());
    EXPECT_EQ(Text(m_widget, "currentSizeLabel"), QStringLiteral("Undefined"));
}

TEST_F(AudioWidgetTest, APreviewClipLocksTheControlsAndGivesBackTheirStates)
{
    auto* apply = Child<QPushButton>(m_widget, "applyButton");
    auto* reset = Child<QPushButton>(m_widget, "resetButton");
    auto* combo = Child<QComboBox>(m_widget, "currentBitrateComboBox");
    // The two buttons start in opposite states on purpose. If unlocking simply enabled everything,
    // the reset button would give it away.
    m_widget.SetApplyEnabled(true);
    m_widget.SetResetEnabled(false);
    m_widget.SetPreviewClipStatus(true);
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_FALSE(reset->isEnabled());
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_TRUE(Child<ProgressButton>(m_widget, "previewButton")->IsProgressEnabled());
    m_widget.SetPreviewClipStatus(false);
    EXPECT_TRUE(apply->isEnabled());
    EXPECT_FALSE(reset->isEnabled());  // it was off before
    EXPECT_TRUE(combo->isEnabled());
}

TEST_F(AudioWidgetTest, PreviewAcceptsFirstThenAsks)
{
    // Both handlers append to one list, which keeps the order between the two signals; two
    // separate spies would only give a count for each.
    std::vector<std::string> order;
    QObject::connect(&m_widget, &AudioQualityEditorWidget::Accepted, [&] { order.push_back("accepted"); });
    QObject::connect(&m_widget, &AudioQualityEditorWidget::PreviewClipRequested, [&] { order.push_back("preview"); });
    m_widget.show();
    QTest::mouseClick(Child<ProgressButton>(m_widget, "previewButton"), Qt::LeftButton);
    EXPECT_EQ(order, (std::vector<std::string>{"accepted", "preview"}));
    // The spy is in place before the bounds are set, so the single report expected below also
    // means that setting the bounds reports nothing.
    QSignalSpy duration(&m_widget, &AudioQualityEditorWidget::PreviewClipDurationChanged);
    m_widget.SetPreviewClipDurationBounds(30000000, 600000000);
    // The spin box counts minutes and avTime microseconds: 1.5 * 60 * 1000000 = 90000000. The
    // bounds above are thus 0.5 and 10 minutes, and 1.5 lies between them.
    Child<QDoubleSpinBox>(m_widget, "previewTimeSpin")->setValue(1.5);
    ASSERT_EQ(duration.count(), 1);
    EXPECT_EQ(duration.front().front().value<avTime>(), 90000000);
}

TEST_F(AudioWidgetTest, ADisabledEditorSaysWhy)
{
    // The reason passed along with the disabling picks the warning text. The second call below
    // changes the reason while the editor is already disabled, and the text must follow.
    m_widget.SetEnabled(false, AudioQualityEditorWidget::SizeNotChangeable);
    EXPECT_FALSE(m_widget.isEnabled());
    EXPECT_TRUE(Text(m_widget, "warningLabel").contains(QStringLiteral("can not change output size")));
    // No bitrate list was set in this test, yet the combo box is not left empty: its first entry
    // reads 0.
    EXPECT_EQ(Child<QComboBox>(m_widget, "currentBitrateComboBox")->itemText(0), QStringLiteral("0"));
    m_widget.SetEnabled(false, AudioQualityEditorWidget::NoMediaStreams);
    EXPECT_TRUE(Text(m_widget, "warningLabel").contains(QStringLiteral("no media streams")));
}

// ---- video -------------------------------------------------------------------------------

class VideoWidgetTest : public ::testing::Test {
protected:
    // Runs before each video test. The last bitrate argument is the default that sits in the
    // middle of the slider, and the two file sizes are in bytes, which the size test sees again as
    // 0.01 and 100 MB.
    void SetUp() override
    {
        m_widget.SetBitrateBounds(2000000, 100000, 65000000, 5000000);
        m_widget.SetFileSizeBounds(10000, 100000000);
    }
    VideoQualityEditorWidget m_widget;
};

TEST_F(VideoWidgetTest, TheSliderMapsAroundTheDefaultBitrate)
{
    const QualitySliderConverter& c = m_widget.GetSliderConverter();
    EXPECT_EQ(c.QuarterPosition(), 166);
    EXPECT_EQ(c.HalfPosition(), 332);
    EXPECT_EQ(c.MiddlePosition(), 500);
    EXPECT_EQ(c.DoublePosition(), 750);
    QSignalSpy edited(&m_widget, &VideoQualityEditorWidget::BitrateEdited);
    // The middle, 500, stands for the default 5000000 and 750 for twice that. Position 600 is 100
    // / 250 = 0.4 of the way between them, so the rate is 5000000 + 0.4 * 5000000 = 7000000.
    Child<QSlider>(m_widget, "qualitySlider")->setValue(600);
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.front().front().value<Bitrate>(), 7000000U);
}

// The counterpart of SizeCase for rates in bits per second, again with decimal units: 800000 is
// 800 Kb/s and 2500000 is 2.5 Mb/s.
struct BitrateCase {
    const char* name;
    unsigned long long bitrate;
    double shown;
    int decimals;
    const char* unit;
};

class VideoBitrateTest : public VideoWidgetTest, public ::testing::WithParamInterface<BitrateCase> {};

// Value, decimals and suffix have to change together, because the number in the spin box means
// nothing without its unit. The rows stay within the 100000 to 65000000 given in SetUp.
TEST_P(VideoBitrateTest, ShowsTheBitrateInItsUnit)
{
    m_widget.SetBitrate(GetParam().bitrate);
    auto* spin = Child<QDoubleSpinBox>(m_widget, "currentBitrateSpin");
    EXPECT_DOUBLE_EQ(spin->value(), GetParam().shown);
    EXPECT_EQ(spin->decimals(), GetParam().decimals);
    EXPECT_EQ(Text(m_widget, "bitrateSuffix"), QString::fromLatin1(GetParam().unit));
}

INSTANTIATE_TEST_SUITE_P(Bitrates, VideoBitrateTest,
                         ::testing::Values(BitrateCase{"Kilobits", 800000, 800, 0, "Kb/s"},
                                           BitrateCase{"Megabits", 2500000, 2.5, 2, "Mb/s"},
                                           BitrateCase{"ManyMegabits", 12000000, 12, 2, "Mb/s"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(VideoWidgetTest, AFileSizeShowsInMegabytesWithItsBounds)
{
    m_widget.SetFileSize(5400000);
    auto* spin = Child<QDoubleSpinBox>(m_widget, "fileSizeSpin");
    EXPECT_DOUBLE_EQ(spin->value(), 5.4);
    EXPECT_EQ(spin->decimals(), 2);
    // The limits are converted to the unit on display, just like the value: 10000 bytes become
    // 0.01. The two decimals matter here, since a QDoubleSpinBox rounds its limits to its decimals
    // and would turn 0.01 into 0 with fewer than two.
    EXPECT_DOUBLE_EQ(spin->minimum(), 0.01);
    EXPECT_DOUBLE_EQ(spin->maximum(), 100);
    EXPECT_EQ(Text(m_widget, "sizeSuffix"), QStringLiteral("MB"));
}

TEST_F(VideoWidgetTest, TypingABitrateReportsItAndTheControllerLeavesTheSpinBoxAlone)
{
    // Brings the spin box into megabits first, so that the 3.5 entered below means 3500000.
    m_widget.SetBitrate(2500000);  // Mb/s
    auto* spin = Child<QDoubleSpinBox>(m_widget, "currentBitrateSpin");
    auto* slider = Child<QSlider>(m_widget, "qualitySlider");
    QSignalSpy edited(&m_widget, &VideoQualityEditorWidget::BitrateEdited);
    spin->setValue(3.5);
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.back().front().value<Bitrate>(), 3500000U);
    // The controller answers while the user still types: the slider follows, the text stays.
    m_widget.SetBitrate(3500000);
    EXPECT_EQ(slider->value(), m_widget.GetSliderConverter().GetPosition(3500000));
    spin->setValue(3.7);
    // A rate far from the 3.7 being entered, so that overwriting the spin box could not go
    // unnoticed.
    m_widget.SetBitrate(9000000);
    EXPECT_DOUBLE_EQ(spin->value(), 3.7);
    // Emitted by hand in place of Enter or a loss of focus. It marks the end of typing: the last
    // report is the entered 3.7, and from then on the spin box takes the controller's values
    // again, as the next call shows.
    emit spin->editingFinished();
    EXPECT_EQ(edited.back().front().value<Bitrate>(), 3700000U);
    m_widget.SetBitrate(9000000);
    EXPECT_DOUBLE_EQ(spin->value(), 9);
}

TEST_F(VideoWidgetTest, VbrShowsOnlyTheQualityControls)
{
    // Needed for the isVisible() checks, which would be false for both frames in a hidden window.
    m_widget.show();
    m_widget.SetBitrateType(VBR);
    EXPECT_FALSE(Child<QFrame>(m_widget, "frameCBR")->isVisible());
    EXPECT_FALSE(Child<QLabel>(m_widget, "topLabelCBR")->isVisible());
    EXPECT_TRUE(Child<QFrame>(m_widget, "frameVBR")->isVisible());
    EXPECT_EQ(Text(m_widget, "topLabelVBR"), QStringLiteral("Set the preferred output quality"));
    EXPECT_EQ(Text(m_widget, "minVBRQualityLabel"), QStringLiteral("Smaller size"));
    EXPECT_EQ(Text(m_widget, "maxVBRQualityLabel"), QStringLiteral("Better quality"));
    EXPECT_FALSE(Child<QDoubleSpinBox>(m_widget, "currentBitrateSpin")->isEnabled());
    QSignalSpy vbr(&m_widget, &VideoQualityEditorWidget::VBRQualityEdited);
    // The VBR slider reports its own position as the quality, with no conversion like the one
    // between position and bitrate.
    Child<QSlider>(m_widget, "sliderVBR")->setValue(55);
    ASSERT_EQ(vbr.count(), 1);
    EXPECT_EQ(vbr.front().front().toInt(), 55);
    m_widget.SetBitrateType(CBR);
    EXPECT_TRUE(Child<QFrame>(m_widget, "frameCBR")->isVisible());
    EXPECT_FALSE(Child<QFrame>(m_widget, "frameVBR")->isVisible());
}

// ---- image -------------------------------------------------------------------------------

TEST(ImageWidgetTest, SliderAndSpinBoxFollowEachOtherWithOneReport)
{
    ImageQualityEditorWidget widget;
    widget.SetMinQuality(1);
    widget.SetMaxQuality(100);
    // Created after the range is set and before SetQuality, so the zero below covers the setter
    // but not the range calls.
    QSignalSpy changed(&widget, &ImageQualityEditorWidget::QualityChanged);
    widget.SetQuality(70);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(widget.GetQuality(), 70);
    auto* slider = widget.findChild<QSlider*>("qualitySlider");
    auto* spin = widget.findChild<QSpinBox*>("qualitySpinbox");
    // Moving one control changes the other, whose own change signal could report the same edit
    // again. Two edits must give exactly two reports, each with the value the user chose.
    slider->setValue(40);
    EXPECT_EQ(spin->value(), 40);
    spin->setValue(45);
    EXPECT_EQ(slider->value(), 45);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).front().toInt(), 40);
    EXPECT_EQ(changed.at(1).front().toInt(), 45);
    // QSpinBox clamps what it is given to its minimum, so 0 arrives as 1.
    spin->setValue(0);  // below the range the mediator set
    EXPECT_EQ(widget.GetQuality(), 1);
}

TEST(ImageWidgetTest, AQuickPredictionNeverShowsTheAnimation)
{
    ImageQualityEditorWidget widget;
    widget.show();
    auto* indicator = widget.findChild<QLabel*>("loadingIndicator");
    widget.SetSizeStatus(IItemSizePredictor::Predicting);
    // Together with the wait after Ready this makes 600 ms, time enough for a delayed animation
    // that was not cancelled to appear.
    QTest::qWait(100);
    widget.SetSizeStatus(IItemSizePredictor::Ready);
    widget.SetSize(5400000);
    QTest::qWait(500);
    EXPECT_FALSE(indicator->isVisible());
    // The exact text is left open because it depends on the locale; it only has to be a size
    // rather than nothing or the placeholder.
    EXPECT_FALSE(widget.findChild<QLabel*>("currentSizeLabel")->text().isEmpty());
    EXPECT_NE(widget.findChild<QLabel*>("currentSizeLabel")->text(), QStringLiteral("Undefined"));
}

TEST(ImageWidgetTest, ApplyClosesAndTheLabelTogglesTheCheckBox)
{
    ImageQualityEditorWidget widget;
    QSignalSpy closed(&widget, &ImageQualityEditorWidget::Closed);
    QSignalSpy toAll(&widget, &ImageQualityEditorWidget::ApplyToAllChanged);
    // A disabled button ignores clicks, so Closed could not be emitted without this.
    widget.SetApplyEnabled(true);
    QTest::mouseClick(widget.findChild<QPushButton*>("applyButton"), Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
    // The label is a separate widget from the check box, so the editor has to pass the click on.
    // One click must tick the box and report the new state once.
    QTest::mouseClick(widget.findChild<QLabel*>("applyToAllLabel"), Qt::LeftButton);
    EXPECT_TRUE(widget.findChild<QCheckBox*>("applyToAllCheckBox")->isChecked());
    ASSERT_EQ(toAll.count(), 1);
    EXPECT_TRUE(toAll.front().front().toBool());
}

}  // namespace
}  // namespace Tavrin::Converter
