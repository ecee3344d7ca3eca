// The upscaling window's widgets on the offscreen platform, and the window as the
// upscaling-only start builds it.
#include "App/Context/ApplicationContext.h"
#include "App/Links/ILinksManager.h"
#include "Gui/CustomStepTimeEdit.h"
#include "Gui/DragDropEventFilter.h"
#include "Gui/Details/TimeScale.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/AIUpscalingTimeScalePresenter.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/AIUpscalingWindowPresenter.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingDragAndDropArea.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingEffectSettingsWindow.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingFrameViewer.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingMessageManager.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingProgressWindow.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingTimeline.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingTimelineMarker.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingWindow.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/InitAIUpscaling.h"
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

#include <climits>
#include <cstdlib>

namespace Tavrin::Test {
namespace {

using namespace Converter::AIUpscaling;

// --- progress -------------------------------------------------------------------------------

struct ProgressRow {
    std::int32_t percent;
    // In seconds; zero or less means no estimate is available yet.
    std::int64_t remaining;
    const char* time;
};

class Progress : public testing::TestWithParam<ProgressRow> {};

// One Progress value has to reach three places: the time label, the bar and the bar's tooltip.
TEST_P(Progress, ShowsTheRemainingTimeAndThePercentage)
{
    Details::AIUpscalingProgressWindow panel;
    panel.SetProgress(Entity::Progress{GetParam().percent, GetParam().remaining});
    EXPECT_EQ(panel.RemainingTimeLabel()->text(), GetParam().time);
    EXPECT_EQ(panel.ProgressBar()->value(), GetParam().percent);
    EXPECT_EQ(panel.ProgressBar()->toolTip(), QString("%1%").arg(GetParam().percent));
}

// 3725 s is 1 h, 2 min and 5 s, hence "01:02:05". Both 0 and -1 give "calculating...", and a full
// bar with 59 s left still shows the time.
INSTANTIATE_TEST_SUITE_P(Rows, Progress,
                         testing::Values(ProgressRow{42, 0, "calculating..."}, ProgressRow{42, 3725, "01:02:05"},
                                         ProgressRow{7, -1, "calculating..."}, ProgressRow{100, 59, "00:00:59"}));

// --- the time ruler -------------------------------------------------------------------------

struct RulerRow {
    // In microseconds, like the bounds given to the presenter.
    std::int64_t lengthUs;
    const char* format;
};

class Ruler : public testing::TestWithParam<RulerRow> {};

// The label format is chosen from the length alone, and the zoom window has to span the whole
// length.
TEST_P(Ruler, FormatFollowsTheLength)
{
    auto scale = std::make_shared<Gui::Details::TimeScale>();
    // The ruler needs a real width before the bounds arrive, since the tick step depends on how
    // many pixels the length is spread over.
    scale->resize(400, 18);
    Adapters::AIUpscalingTimeScalePresenter presenter(scale);
    presenter.SetTimeBounds(0, GetParam().lengthUs);
    EXPECT_EQ(scale->GetMajorLabelFormat(), GetParam().format);
    EXPECT_EQ(presenter.GetZoomWindowSize(), GetParam().lengthUs);
    EXPECT_GT(scale->MajorStep(), 0) << "labelled ticks are drawn";
}

TEST(RulerEdge, CutsNoLabel)
{
    // 4 s over 640 px: a labelled tick at the very end, where its label has no room.
    Gui::Details::TimeScale scale;
    scale.resize(640, 18);
    // The scale lives on the stack, so the shared pointer gets a deleter that does nothing; the
    // default one would delete an object it does not own.
    Adapters::AIUpscalingTimeScalePresenter presenter(std::shared_ptr<Gui::Details::TimeScale>(&scale, [](auto*) {}));
    presenter.SetTimeBounds(0, 4000000);
    QImage image(scale.size(), QImage::Format_ARGB32);
    // Starting from full transparency makes a non-zero alpha mean that something was drawn there.
    image.fill(Qt::transparent);
    scale.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);  // the labels alone
    // Checks the last 4 columns, 636 to 639, in the top 11 of the 18 rows; the bottom 7 are left
    // out.
    for (int x = scale.width() - 4; x < scale.width(); ++x)
        for (int y = 0; y < scale.height() - 7; ++y)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << "text drawn at " << x << "," << y;
    // Without this second search, a ruler that draws no labels at all would pass the check above.
    bool labelled = false;  // the other labels are still there
    for (int x = 0; x < scale.width() / 2 && !labelled; ++x)
        for (int y = 0; y < scale.height() - 7 && !labelled; ++y)
            labelled = qAlpha(image.pixel(x, y)) != 0;
    EXPECT_TRUE(labelled);
}

// Exactly 60 s still shows milliseconds, 61 s drops them, and a full hour brings in the hours.
INSTANTIATE_TEST_SUITE_P(Lengths, Ruler,
                         testing::Values(RulerRow{60000000, "mm:ss.zzz"}, RulerRow{61000000, "mm:ss"},
                                         RulerRow{3600000000LL, "hh:mm:ss"}));

// --- the timeline ---------------------------------------------------------------------------

struct FractionRecorder : Adapters::IAIUpscalingTimelinePresenterObserver {
    // f is the position as a share of the bounds, 0 at the start and 1 at the end.
    void OnPositionChanged(double f) override { fractions.push_back(f); }
    std::vector<double> fractions;
};

// The slider runs over the whole range of int while times are in microseconds, so this pins down
// the conversion both ways and which moves reach the observers.
TEST(Timeline, MapsTimesToTheSliderInMilliseconds)
{
    Details::AIUpscalingTimeline timeline;
    FractionRecorder recorder;
    timeline.RegisterEventHandler(&recorder);
    timeline.SetPlaybackPosition(0);
    EXPECT_TRUE(recorder.fractions.empty());  // equal bounds: no position to report
    timeline.SetTimeBounds(0, 10000000);
    timeline.SetPlaybackPosition(0);
    timeline.SetPlaybackPosition(0);
    // The second call leaves the slider where it was and is still reported, so setting the start
    // position cannot rely on the slider's change signal alone.
    EXPECT_EQ(recorder.fractions, (std::vector<double>{0.0, 0.0}));  // at the start, each time
    timeline.SetPlaybackPosition(5000000);
    // Half of INT_MAX is 1073741823.5, which rounds up to 1073741824.
    EXPECT_EQ(timeline.value(), 1073741824);
    EXPECT_EQ(timeline.GetPlaybackPosition(), 5000000);
    timeline.SetPlaybackPosition(1499);
    // Positions snap to the nearest millisecond: 1499 us becomes 1 ms, while 1500 us below becomes
    // 2 ms.
    EXPECT_EQ(timeline.GetPlaybackPosition(), 1000);
    timeline.SetPlaybackPosition(1500);
    EXPECT_EQ(timeline.GetPlaybackPosition(), 2000);
    // The user moving the marker to the middle.
    timeline.setValue(INT_MAX / 2);
    // Two reports from the start and one from setValue: the moves to 5000000, 1499 and 1500
    // through SetPlaybackPosition added none.
    ASSERT_EQ(recorder.fractions.size(), 3u);
    // INT_MAX / 2 is cut to 1073741823, slightly under the middle, so the comparison needs a
    // tolerance.
    EXPECT_NEAR(recorder.fractions.back(), 0.5, 1e-6);
    // The recorder is declared after the timeline and so dies first; unregistering keeps the
    // timeline from holding a dangling pointer.
    timeline.UnregisterEventHandler(&recorder);
}

// --- the marker's time field ---------------------------------------------------------------

struct MarkedWindow {
    // Brings a shown window to the loaded state with a 10 s item, ready for the time field tests.
    // The size is fixed because several of them compare pixel positions.
    MarkedWindow()
    {
        window.resize(1100, 680);
        window.Show();
        window.SetViewState(Entity::VIEW_LOADED);
        timeline = window.findChild<Details::AIUpscalingTimeline*>("timeline");
        field = window.findChild<GUI::CustomStepTimeEdit*>("cutMarkerTimeEdit");
        timeline->SetTimeBounds(0, 10000000);
        timeline->RegisterEventHandler(&recorder);
        // Lets the pending layout and show events run, so geometry read by a test is final.
        QApplication::processEvents();
    }
    // Runs before the members are destroyed, while both the timeline and the recorder still exist.
    ~MarkedWindow() { timeline->UnregisterEventHandler(&recorder); }

    void Type(const QString& text)
    {
        // Selecting the old text first makes the typed keys replace it, and Return commits the
        // edit as a user would.
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // The handle's left edge and the field's left edge and centre, in the window.
    QPoint Handle() const { return timeline->mapTo(&window, timeline->HandleRect().topLeft()); }

    Details::AIUpscalingWindow window;
    Details::AIUpscalingTimeline* timeline = nullptr;
    GUI::CustomStepTimeEdit* field = nullptr;
    // Declared last and therefore destroyed before the window, which is why the destructor has to
    // unregister it.
    FractionRecorder recorder;
};

// Follows the field through moves of the marker, new bounds, a resize and the view states, since
// each of these can leave it misplaced, cut short or visible on the wrong page.
TEST(TimeField, FloatsUnderTheMarkerOnlyWhileTheTimelineShows)
{
    MarkedWindow w;
    ASSERT_TRUE(w.timeline);
    ASSERT_TRUE(w.field);
    // The field is a child of the window, not of the timeline, so its position is in window
    // coordinates and timeline positions must be mapped before comparing.
    EXPECT_EQ(w.field->parentWidget(), &w.window);
    EXPECT_EQ(w.field->displayFormat(), "hh:mm:ss.zzz");
    EXPECT_EQ(w.field->buttonSymbols(), QAbstractSpinBox::NoButtons);
    EXPECT_EQ(w.field->alignment(), Qt::AlignCenter);
    EXPECT_EQ(w.field->SectionStep(QDateTimeEdit::MSecSection), 10);
    EXPECT_TRUE(w.field->isVisible());

    w.timeline->SetPlaybackPosition(2500000);
    EXPECT_EQ(w.field->text().toStdString(), "00:00:02.500");
    // The bounds set the field's limit: 10000000 us is 10 s.
    EXPECT_EQ(w.field->maximumTime(), QTime(0, 0, 10));
    const QRect timelineInWindow(w.timeline->mapTo(&w.window, QPoint(0, 0)), w.timeline->size());
    // Under the handle, 55 px below its top, centred on it.
    EXPECT_EQ(w.field->y(), w.Handle().y() + 55);
    // Handle() gives the left edge, and 9 px further is taken as the centre. One pixel of slack
    // covers the halved width.
    EXPECT_NEAR(w.field->x() + w.field->width() / 2, w.Handle().x() + 9, 1);
    EXPECT_TRUE(w.window.rect().contains(w.field->geometry())) << "not cut by the window's edge";
    // At the ends it stays over the timeline.
    w.timeline->SetPlaybackPosition(10000000);
    EXPECT_EQ(w.field->text().toStdString(), "00:00:10.000");
    EXPECT_LE(w.field->geometry().right(), timelineInWindow.right());
    w.timeline->SetPlaybackPosition(0);
    // At the start the field may begin up to 8 px left of the track but not left of that.
    EXPECT_GE(w.field->x(), timelineInWindow.left() + w.timeline->TrackInset() - 8);
    // A longer file next: its times are not cut at the first one's end.
    w.timeline->SetTimeBounds(0, 20000000);
    // 15 s lies past the first item's 10 s, so a limit left over from the old bounds would clamp
    // the text to "00:00:10.000".
    w.timeline->SetPlaybackPosition(15000000);
    EXPECT_EQ(w.field->text().toStdString(), "00:00:15.000");

    // A larger window moves the timeline down: the field goes with it.
    w.window.resize(1100, 800);
    // The new layout arrives through events; before they run, the handle and the field would still
    // be at their old places.
    QApplication::processEvents();
    EXPECT_EQ(w.field->y(), w.Handle().y() + 55);

    // Not over the progress while upscaling, nor over the drop area.
    w.window.SetViewState(Entity::VIEW_RUNNING);
    EXPECT_FALSE(w.field->isVisible());
    w.window.SetViewState(Entity::VIEW_LOADED);
    EXPECT_TRUE(w.field->isVisible());
    w.window.SetViewState(Entity::VIEW_EMPTY);
    EXPECT_FALSE(w.field->isVisible());
}

// Typing goes the opposite way to the previous test: the field drives the timeline, which then
// reports a fraction to its observers.
TEST(TimeField, ATypedTimeMovesTheMarkerAndAsksForItsFrame)
{
    MarkedWindow w;
    w.Type("00:00:05.000");
    EXPECT_EQ(w.timeline->GetPlaybackPosition(), 5000000);
    // 5 s of 10 s is the middle, the same slider value that setting the position directly gives.
    EXPECT_EQ(w.timeline->value(), 1073741824);
    ASSERT_FALSE(w.recorder.fractions.empty());
    EXPECT_DOUBLE_EQ(w.recorder.fractions.back(), 0.5);
    // Turning the reported fraction back into a time has to land on what was typed: 0.5 of
    // 10000000 is 5000000.
    EXPECT_EQ(Adapters::TimeOfFraction(0, 10000000, w.recorder.fractions.back()), 5000000);

    // Past the end: the end, in the field too.
    w.field->setMaximumTime(QTime(1, 0));  // as if the field let it through
    // The raised maximum lets 30 s through the field, so the clamping to the 10 s end has to
    // happen after it. Text, position and fraction must then agree on the end.
    w.Type("00:00:30.000");
    EXPECT_EQ(w.field->text().toStdString(), "00:00:10.000");
    EXPECT_EQ(w.timeline->GetPlaybackPosition(), 10000000);
    EXPECT_DOUBLE_EQ(w.recorder.fractions.back(), 1.0);
}

// While the handle is dragged the field follows it, but observers of the timeline hear about the
// position once, on release, so a drag does not report every point it passes.
TEST(TimeField, ShowsTheTimeUnderADraggedHandleAndTheMoveIsToldOnRelease)
{
    MarkedWindow w;
    Details::AIUpscalingTimelineMarker* marker = w.timeline->PlaybackMarker();
    int started = 0, finished = 0;
    struct Drags : Adapters::ITimelineMarkerEventObserver {
        // Pointers to the counters, because a local struct cannot use the enclosing function's
        // local variables directly.
        int *started, *finished;
        void OnPositionChanged(std::int64_t, std::int64_t) override {}
        void OnDragStarted() override { ++*started; }
        void OnDragFinished() override { ++*finished; }
        void OnTimeEditingFinished(std::int64_t) override {}
    } drags;
    drags.started = &started;
    drags.finished = &finished;
    marker->RegisterEventHandler(&drags);

    // Builds a mouse event at a point of the timeline. buttons is what is held during the event,
    // so a press and a move pass the left button and a release passes none.
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, w.timeline->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        // sendEvent delivers at once, so the checks can follow without running the event loop.
        QApplication::sendEvent(w.timeline, &e);
    };
    const QPoint grab = w.timeline->HandleRect().center();
    // Three quarters of the width at the handle's own height, so the move is purely horizontal.
    const QPoint to(w.timeline->width() * 3 / 4, grab.y());
    send(QEvent::MouseButtonPress, grab, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    EXPECT_TRUE(marker->IsDragged());
    EXPECT_NE(w.field->text().toStdString(), "00:00:00.000");
    EXPECT_EQ(w.field->y(), w.Handle().y() + 55);
    EXPECT_NEAR(w.field->x() + w.field->width() / 2, w.Handle().x() + 9, 1);
    // Nothing has been reported although the handle has already moved.
    EXPECT_TRUE(w.recorder.fractions.empty());
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    EXPECT_FALSE(marker->IsDragged());
    EXPECT_EQ(started, 1);
    EXPECT_EQ(finished, 1);
    ASSERT_EQ(w.recorder.fractions.size(), 1u);
    // The target is 3/4 of the widget's width, while the fraction is measured along the slider's
    // track, so 0.75 is met only to within 0.03.
    EXPECT_NEAR(w.recorder.fractions[0], 0.75, 0.03);
    // The field counts milliseconds and the timeline microseconds; multiplying by 1000 must give
    // exact equality, so what the user reads is the time really chosen.
    EXPECT_EQ(w.field->time().msecsSinceStartOfDay() * 1000LL, w.timeline->GetPlaybackPosition());
    // The observer is local and is declared after the window, so it would be gone before the
    // marker is.
    marker->UnregisterEventHandler(&drags);
}

struct FractionRow {
    // Bounds in microseconds, as the timeline has them.
    std::int64_t min, max;
    double fraction;
    std::int64_t time;
};

class Fractions : public testing::TestWithParam<FractionRow> {};

// TimeOfFraction is the inverse step that turns what the timeline reports back into a time.
TEST_P(Fractions, BecomeTimesWithinTheBounds)
{
    EXPECT_EQ(Adapters::TimeOfFraction(GetParam().min, GetParam().max, GetParam().fraction), GetParam().time);
}

// Half of 10000001 is 5000000.5 and comes out as 5000000, without the part below a microsecond.
// Fractions of -0.5 and 1.5 are held to the bounds, giving 0 and 100.
INSTANTIATE_TEST_SUITE_P(Rows, Fractions,
                         testing::Values(FractionRow{0, 10000000, 0, 0}, FractionRow{0, 10000000, 1, 10000000},
                                         FractionRow{0, 10000001, 0.5, 5000000}, FractionRow{0, 100, -0.5, 0},
                                         FractionRow{0, 100, 1.5, 100}));

// --- the frame viewer -----------------------------------------------------------------------

TEST(FrameViewer, ShowsTheResolutions)
{
    Details::AIUpscalingFrameViewer viewer;
    viewer.SetInputResolution({1920, 1080});
    // An output size of 0x0 is written out as such, not left blank.
    viewer.SetOutputResolution({0, 0});
    // findChild looks for these exact object names; renaming a label on one side alone makes it
    // return null, and the call on it would crash.
    EXPECT_EQ(viewer.findChild<QLabel*>("inputResalutionLabel")->text(), "1920x1080");
    EXPECT_EQ(viewer.findChild<QLabel*>("outputResalutionLabel")->text(), "0x0");
    viewer.resize(400, 300);
    // Just the input frame is set, so the painting below has to cope with a missing output frame.
    viewer.SetInputFrame(QImage(64, 48, QImage::Format_RGBA8888));
    viewer.StartProgressAnimation();
    viewer.grab();  // paints both halves
    viewer.StopProgressAnimation();
    EXPECT_FALSE(viewer.findChild<QLabel*>("preloaderIcon")->isVisible());
}

// A picture whose left and right halves have colours of their own.
QImage TwoColours(QSize size, QColor left, QColor right)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(left);
    // The right half starts at width / 2: for 160 columns, 0 to 79 keep the left colour and 80 to
    // 159 get the right one.
    for (int y = 0; y < size.height(); ++y)
        for (int x = size.width() / 2; x < size.width(); ++x)
            image.setPixelColor(x, y, right);
    return image;
}

bool Near(QColor a, QColor b)
{
    // Scaling may blend the colours a little, so up to 39 per channel is tolerated. The four test
    // colours differ from one another by 255 in at least one channel and cannot be confused.
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
}

// Where on the viewer's picture area each colour shows, a row through the middle.
struct Spans {
    // Both stay -1 when the colour does not occur, which the tests use to check for absence.
    int first = -1, last = -1;
};
Spans Where(const QImage& shot, QColor colour)
{
    Spans s;
    const int y = shot.height() / 2;
    for (int x = 0; x < shot.width(); ++x)
        if (Near(shot.pixelColor(x, y), colour)) {
            // first is set at the first match alone, while last moves on with each one, so the
            // span reaches from edge to edge even if something else lies in between.
            if (s.first < 0)
                s.first = x;
            s.last = x;
        }
    return s;
}

// Four different colours tell which half of which frame ends up where, so a swapped, shifted or
// doubled picture shows up as a wrong span.
TEST(FrameViewer, ShowsTheWholePictureTheSourceLeftOfTheMiddleAndTheUpscaledFrameRightOfIt)
{
    Details::AIUpscalingFrameViewer viewer;
    viewer.resize(700, 400);
    viewer.show();
    // The picture area gets its final size when the window is shown; measuring earlier could use a
    // layout that is not settled.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    auto* area = viewer.findChild<QWidget*>("frameAreaFrame");
    ASSERT_NE(area, nullptr);
    // The source: red | green; the upscaled frame, twice as large: blue | yellow.
    viewer.StartProgressAnimation();
    viewer.SetInputFrame(TwoColours({160, 120}, Qt::red, Qt::green));
    viewer.SetOutputFrame(TwoColours({320, 240}, Qt::blue, Qt::yellow));
    viewer.StopProgressAnimation();
    // Grabs the picture area alone, so its own middle is the line where the two frames should
    // meet.
    const QImage shot = area->grab().toImage();
    const Spans before = Where(shot, Qt::red), after = Where(shot, Qt::yellow);
    // The left half of the source beside the right half of the upscaled frame, nothing else.
    ASSERT_GE(before.first, 0) << "no source half";
    ASSERT_GE(after.first, 0) << "no upscaled half";
    // Green is the source's right half and blue the upscaled frame's left half; both must be
    // hidden.
    EXPECT_LT(Where(shot, Qt::green).first, 0);
    EXPECT_LT(Where(shot, Qt::blue).first, 0);
    EXPECT_LT(before.last, after.first);
    // Halves of one picture: as wide as each other, meeting in the middle of the area.
    const int beforeWidth = before.last - before.first + 1, afterWidth = after.last - after.first + 1;
    // Equal widths show that the two frames are scaled to one size, although the upscaled one has
    // twice the pixels per side.
    EXPECT_NEAR(beforeWidth, afterWidth, 3);
    // Rules out two thin slivers that happen to be equally wide.
    EXPECT_GT(beforeWidth, shot.width() / 5);
    // The midpoint between the last red and the first yellow column has to lie within 6 px of the
    // area's centre.
    EXPECT_NEAR((before.last + after.first) / 2, shot.width() / 2, 6);
}

// --- the message boxes ----------------------------------------------------------------------

class PageLinks : public App::ILinksManager {
public:
    explicit PageLinks(QString page) : m_page(std::move(page)) {}
    // Answers for the one key the load error is tested with; other keys get an empty address.
    QString GetUrl(URLKeys key) const override { return key == BAD_CODECS_PAGE_other ? m_page : QString(); }
    QString GetUrl(const QString&) const override { return {}; }
    void OpenUrl(URLKeys) const override {}
    void OpenUrl(const QString&) const override {}
    QString GenerateUrl(const QString&, const QMap<QString, QString>&) const override { return {}; }

private:
    QString m_page;
};

struct BoxSeen {
    // text is the markup as given to the box, rendered what a reader sees of it after the tags are
    // resolved.
    QString text, rendered;
    Qt::TextFormat format = Qt::AutoText;
};

// Runs the call that shows a modal box, reads the box as it shows and closes it.
template <class Fn>
BoxSeen WhileShown(Fn show)
{
    // Returned with its defaults if show() comes back without a message box having appeared.
    BoxSeen seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // show() blocks in the box's own event loop, so the reading has to happen from a timer
        // that fires inside it. Until the box is up there is no active modal widget, and the next
        // tick tries again.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopped before the box is read and closed, so a later tick does not overwrite the
        // result.
        poll.stop();
        // This is the object name QMessageBox gives its text label. The label's format decides how
        // the text is drawn, and the box's own setting serves as fallback.
        auto* label = box->findChild<QLabel*>("qt_msgbox_label");
        seen.text = box->text();
        seen.format = label ? label->textFormat() : box->textFormat();
        // A text document interprets the HTML, so tags disappear from the plain text and escaped
        // characters return to normal.
        QTextDocument document;
        document.setHtml(seen.text);
        seen.rendered = document.toPlainText();
        // Ends the modal loop, which lets show() below return.
        box->accept();
    });
    // Has to start before show(), since nothing after that call runs until the box is closed.
    poll.start(5);
    show();
    return seen;
}

struct LoadErrorRow {
    // Becomes the suffix of the test's name, so it may hold letters, digits and underscores but no
    // spaces.
    const char* name;
    const char* page;  // the supported-formats page's address, empty when none is configured
};

class LoadError : public testing::TestWithParam<LoadErrorRow> {};

// The message mentions the supported formats page in both rows, but it may be a link just when an
// address is known.
TEST_P(LoadError, IsRenderedAndLinksOnlyToAnAddress)
{
    App::ApplicationContext top;
    const QString page = GetParam().page;
    // The row without an address registers no links manager at all, so the message must also work
    // with a context that lacks one.
    if (!page.isEmpty())
        top.set<App::ILinksManager>(std::make_shared<PageLinks>(page));
    QWidget parent;
    Details::AIUpscalingMessageManager messages(top, &parent);
    const BoxSeen seen = WhileShown([&] { messages.ShowErrorLoadFileMessage(); });
    EXPECT_EQ(seen.format, Qt::RichText);
    EXPECT_TRUE(seen.rendered.startsWith("Could not open the file.")) << seen.rendered.toStdString();
    EXPECT_TRUE(seen.rendered.contains("our supported formats page"));
    // A leftover angle bracket would mean that a tag was escaped or broken and shows up as text.
    EXPECT_FALSE(seen.rendered.contains('<') || seen.rendered.contains('>')) << seen.rendered.toStdString();
    EXPECT_FALSE(seen.text.contains("href=\"\"")) << seen.text.toStdString();
    // Compares two bools, so it fails both when the link is missing and when there is one without
    // an address.
    EXPECT_EQ(seen.text.contains("<a href=\"" + page + "\""), !page.isEmpty()) << seen.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, LoadError,
                         testing::Values(LoadErrorRow{"WithoutAnAddress", ""},
                                         LoadErrorRow{"WithAnAddress", "https://example.org/formats"}),
                         [](const auto& p) { return std::string(p.param.name); });

// A path is plain text placed into a message that may be read as HTML, so its special characters
// must survive.
TEST(Messages, TheCompletedUpscalingNamesWhereTheFileWent)
{
    App::ApplicationContext top;
    QWidget parent;
    Details::AIUpscalingMessageManager messages(top, &parent);
    // Unescaped, the "<1>" in the folder's name could be taken for a tag and vanish from the shown
    // path.
    const ioPath output = ioPath::from(QStringLiteral("/tmp/out <1>/Upscale_clip.jpg"));
    const BoxSeen seen = WhileShown([&] { messages.ShowUpscalingCompletedMessage(output); });
    EXPECT_EQ(seen.rendered, "Upscaling is completed: /tmp/out <1>/Upscale_clip.jpg");
}

// --- the drop area --------------------------------------------------------------------------

struct DropRecorder : Adapters::IAIUpscalingDragAndDropAreaObserver {
    void OnAddFile(const ioPath& p) override { files.push_back(p); }
    void OnClickedAddFile() override { ++clicks; }
    std::vector<ioPath> files;
    int clicks = 0;
};

// Besides the invitation text, this covers the way from a Qt drop event to the observers, with two
// files in one drop.
TEST(DropArea, InvitesAndTellsEveryDroppedFile)
{
    Details::AIUpscalingDragAndDropArea area;
    EXPECT_TRUE(area.GetText().contains("Increase the resolution without loss of quality, due to AI"));
    EXPECT_TRUE(area.GetText().contains("Drag one video/photo file her"));
    // Set after the area was built, so the text has to pick up the new colour at that point and
    // not just on construction.
    area.setProperty("descriptionColor", "#abcdef");
    EXPECT_TRUE(area.GetText().contains("color:#abcdef;"));
    DropRecorder recorder;
    area.RegisterEventHandler(&recorder);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/a.mp4"), QUrl::fromLocalFile("/tmp/b.png")});
    // The event keeps a pointer to the data and does not own it, so data must outlive the event's
    // delivery.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The drop as the area's event filter gets it from Qt.
    QObject* filter = area.findChild<Gui::DragDropEventFilter*>();
    ASSERT_TRUE(filter);
    // True tells Qt that the drop has been dealt with and goes no further.
    EXPECT_TRUE(filter->eventFilter(&area, &drop));
    // Both files arrive, in the order they were dropped; choosing one of them is left to the
    // observer.
    EXPECT_EQ(recorder.files, (std::vector<ioPath>{ioPath("/tmp/a.mp4"), ioPath("/tmp/b.png")}));
    area.UnregisterEventHandler(&recorder);
}

// --- the settings panel ---------------------------------------------------------------------

struct FactorRecorder : Adapters::IAIUpscalingEffectSettingsWindowPresenterObserver {
    void OnX2UpscaleRequested() override { calls.push_back(2); }
    void OnX4UpscaleRequested() override { calls.push_back(4); }
    void OnX8UpscaleRequested() override { calls.push_back(8); }
    // Holds the factor as a number for each request, in order, so repeats remain visible.
    std::vector<int> calls;
};

// Separates a factor set by the program, which just moves the check mark, from one the user
// clicks, which is reported.
TEST(SettingsPanel, ChoosesFactorsAndHidesTheWarningFrame)
{
    Details::AIUpscalingEffectSettingsWindow panel;
    FactorRecorder recorder;
    panel.RegisterEventHandler(static_cast<Adapters::IAIUpscalingEffectSettingsWindowPresenterObserver*>(&recorder));
    panel.SetSelectedScaleFactor(Converter::Entity::SCALE_X4);
    EXPECT_TRUE(panel.FactorButton(Converter::Entity::SCALE_X4)->isChecked());
    // No button belongs to 7, so the earlier choice has to stay checked.
    panel.SetSelectedScaleFactor(static_cast<Converter::Entity::ScaleFactor>(7));
    EXPECT_TRUE(panel.FactorButton(Converter::Entity::SCALE_X4)->isChecked());
    // Setting the factor from code must not come back as a request, or the program would answer
    // its own change.
    EXPECT_TRUE(recorder.calls.empty());
    QTest::mouseClick(panel.FactorButton(Converter::Entity::SCALE_X8), Qt::LeftButton);
    QTest::mouseClick(panel.FactorButton(Converter::Entity::SCALE_X8), Qt::LeftButton);
    // The second click on the button that is already checked is reported as well, so observers
    // must cope with the same factor twice.
    EXPECT_EQ(recorder.calls, (std::vector<int>{8, 8}));
    // isVisible is false for a child of a hidden parent, so the panel is shown first to make the
    // next checks meaningful.
    panel.show();
    // Hides the warning's frame alone; the neighbouring info frame has to stay.
    panel.SetControlVisible(Adapters::IAIUpscalingEffectSettingsWindowPresenter::CONTROL_WARNING, false);
    EXPECT_FALSE(panel.WarningFrame()->isVisible());
    EXPECT_TRUE(panel.findChild<QWidget*>("infoFrame")->isVisible());
    panel.SetWindowState(Adapters::IAIUpscalingEffectButtonsPresenter::STATE_STOP);
    EXPECT_EQ(panel.CurrentPage(), 0);
    panel.UnregisterEventHandler(static_cast<Adapters::IAIUpscalingEffectSettingsWindowPresenterObserver*>(&recorder));
}

// --- the window -----------------------------------------------------------------------------

struct WindowRecorder : Adapters::IAIUpscalingWindowObserver {
    // Keeps a refused attempt to close apart from a close that went through.
    void OnShowWindow() override { ++shows; }
    void OnCloseWindowRequested() override { ++requests; }
    void OnCloseWindow() override { ++closes; }
    int shows = 0, requests = 0, closes = 0;
};

// First walks through the view states and the pages they select, then tries to close the window
// with and without the block.
TEST(Window, PagesFollowTheViewStateAndTheBlockHoldsTheWindowOpen)
{
    Details::AIUpscalingWindow window;
    WindowRecorder recorder;
    window.RegisterEventHandler(&recorder);
    window.Show();
    EXPECT_EQ(recorder.shows, 1);
    window.SetViewState(Entity::VIEW_LOADED);
    EXPECT_EQ(window.MainPage(), 1);
    EXPECT_EQ(window.LowerPage(), 0);
    window.SetViewState(Entity::VIEW_RUNNING);
    EXPECT_EQ(window.LowerPage(), 1);
    EXPECT_EQ(window.SettingsPanel()->CurrentPage(), 0);
    // Sent while the lower page is 1, so a change back to 0 would be noticed.
    window.SetViewState(Entity::VIEW_FRAMES_NOT_READY);
    EXPECT_EQ(window.LowerPage(), 1);  // unchanged
    window.SetViewState(Entity::VIEW_TOO_BIG);
    EXPECT_EQ(window.LowerPage(), 0);
    // A picture that is too big returns to the lower page 0, but the settings panel moves to its
    // page 1.
    EXPECT_EQ(window.SettingsPanel()->CurrentPage(), 1);
    window.SetViewState(Entity::VIEW_EMPTY);
    EXPECT_EQ(window.MainPage(), 0);

    window.SetCloseBlock(true);
    // With the block set, the window stays and passes the wish on as a request, so the program can
    // stop its work first.
    window.Close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(recorder.requests, 1);
    EXPECT_EQ(recorder.closes, 0);
    window.SetCloseBlock(false);
    // Without the block the same call hides the window and is told as a real close.
    window.Close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(recorder.closes, 1);
    window.UnregisterEventHandler(&recorder);
}

// A still picture has no time: the window shows no timeline, no ruler and no time field for
// it, whichever of the bounds and the state comes first; its progress shows as a video's.
struct StillRow {
    const char* name;
    // In microseconds; the bounds start at 0, so an end of 0 is an item without duration.
    std::int64_t end;
    // Whether the bounds reach the timeline before or after the view state; both orders must end
    // the same.
    bool boundsFirst;
    bool timeShown;
};

class WindowTime : public testing::TestWithParam<StillRow> {};

// Visibility depends on two inputs that arrive separately, the bounds and the view state, so it
// has to be worked out again whenever either changes.
TEST_P(WindowTime, ShowsOnlyForAnItemThatLasts)
{
    const StillRow& row = GetParam();
    Details::AIUpscalingWindow window;
    window.resize(1100, 680);
    window.Show();
    auto* timeline = window.findChild<Details::AIUpscalingTimeline*>("timeline");
    auto* ruler = window.findChild<Gui::Details::TimeScale*>("timeScale");
    auto* field = window.findChild<GUI::CustomStepTimeEdit*>("cutMarkerTimeEdit");
    ASSERT_TRUE(timeline && ruler && field);
    if (row.boundsFirst)
        timeline->SetTimeBounds(0, row.end);
    window.SetViewState(Entity::VIEW_LOADED);
    if (!row.boundsFirst)
        timeline->SetTimeBounds(0, row.end);
    // Setting a position must not bring the field back for an item without duration.
    timeline->SetPlaybackPosition(0);
    QApplication::processEvents();
    EXPECT_EQ(timeline->isVisible(), row.timeShown);
    EXPECT_EQ(ruler->isVisible(), row.timeShown);
    EXPECT_EQ(field->isVisible(), row.timeShown);
    window.SetViewState(Entity::VIEW_RUNNING);
    // The progress panel does not depend on the duration and shows in all four rows.
    EXPECT_TRUE(window.ProgressPanel()->isVisible());
    // Leaving the running state shows the lower page again; the timeline and the field must then
    // reappear for a video and stay hidden for a still.
    window.SetViewState(Entity::VIEW_TOO_BIG);
    QApplication::processEvents();
    EXPECT_EQ(timeline->isVisible(), row.timeShown);
    EXPECT_EQ(field->isVisible(), row.timeShown);
}

// A still and a 10 s video, each with both orders of bounds and state.
INSTANTIATE_TEST_SUITE_P(Rows, WindowTime,
                         testing::Values(StillRow{"StillPicture", 0, true, false},
                                         StillRow{"StillPictureBoundsAfterTheState", 0, false, false},
                                         StillRow{"Video", 10000000, true, true},
                                         StillRow{"VideoBoundsAfterTheState", 10000000, false, true}),
                         [](const auto& r) { return std::string(r.param.name); });

// --- the upscaling-only start ---------------------------------------------------------------

Details::AIUpscalingWindow* TheWindow()
{
    // Looks through the application's top-level widgets, since the start hands back an interactor
    // and not the window. Hidden windows are skipped, so null also means that none is showing.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Details::AIUpscalingWindow*>(w); window && window->isVisible())
            return window;
    return nullptr;
}

// Builds the window through InitAIUpscaling as the program does, with its last argument true, and
// checks the state a user meets before adding a file.
TEST(Assembly, TheOnlyModeShowsTheEmptyWindowWithTwoTimesChosen)
{
    App::ApplicationContext top;
    auto interactor = InitAIUpscaling(top, nullptr, nullptr, true);
    ASSERT_TRUE(interactor);
    Details::AIUpscalingWindow* window = TheWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->MainPage(), 0);
    EXPECT_TRUE(window->SettingsPanel()->FactorButton(Converter::Entity::SCALE_X2)->isChecked());
    EXPECT_EQ(window->findChild<QLabel*>("header")->text(), "AI Upscaling");
    // There is nothing to upscale yet, so the button must not be clickable.
    EXPECT_FALSE(window->SettingsPanel()->UpscaleButtonWidget()->isEnabled());
    EXPECT_FALSE(window->SettingsPanel()->WarningFrame()->isVisible());
    // The interactor keeps the window alive or at least shown: once it is released, no visible
    // window may remain.
    interactor.reset();
    EXPECT_FALSE(TheWindow());
}

// Waits on the GUI thread's events until done() holds; the deadline only guards a hang.
template <class Done>
bool WaitForWindowEvent(Done done)
{
    QElapsedTimer deadline;
    deadline.start();
    // Events are handled in slices of up to 20 ms, so the condition is checked often, and after
    // 60000 ms the loop gives up.
    while (!done() && deadline.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more after the loop, so a condition met by the last slice still counts; false
    // means the deadline passed.
    return done();
}

// The upscaled files of the source in the folder: "Upscale_<name>" and its free variants.
QStringList UpscaledFilesOf(const QString& folder, const QString& baseName)
{
    // The trailing asterisk covers numbered variants and other extensions, so a leftover under a
    // slightly different name is found too.
    return QDir(folder).entryList({"Upscale_" + baseName + "*"}, QDir::Files);
}

enum class EndDuringRun { CloseTheWindow, EndTheProgram };

class EndingARun : public testing::TestWithParam<EndDuringRun> {};

// A run cut short by the window's close or by the program's end stops the job, leaves no
// half-written file under the user's name, and nothing waits for it.
TEST_P(EndingARun, StopsTheJobAndLeavesNoPartialFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The process id makes the name unique to this run, because the output may go to a folder
    // shared with other runs and their files must not be counted.
    const QString baseName = QStringLiteral("cut-short-%1").arg(QCoreApplication::applicationPid());
    const QString source = QDir(dir.path()).filePath(baseName + ".mp4");
    // Works on a copy in the temporary folder, which also lets the search for leftovers beside the
    // source start from a clean folder.
    ASSERT_TRUE(QFile::copy(MediaFixture::Path(Media::Mp4), source));
    App::ApplicationContext top;
    auto interactor = InitAIUpscaling(top, nullptr, nullptr, true);
    ASSERT_TRUE(interactor);
    Details::AIUpscalingWindow* window = TheWindow();
    ASSERT_TRUE(window);

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(source)});
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QObject* filter = window->DropArea()->findChild<Gui::DragDropEventFilter*>();
    ASSERT_TRUE(filter);
    // The file enters the way a user's drop does, through the filter, and loading then continues
    // with the event loop.
    filter->eventFilter(window->DropArea(), &drop);
    QAbstractButton* upscale = window->SettingsPanel()->UpscaleButtonWidget();
    // Loading is over when the window may be closed again and the button is enabled; clicking
    // earlier would start nothing.
    ASSERT_TRUE(WaitForWindowEvent([&] { return !window->IsCloseBlocked() && upscale->isEnabled(); }));
    // Read now, because the panel is gone once the interactor has been released.
    const QString folder = QString::fromStdString(window->SettingsPanel()->GetSelectedDestinationDirectory());

    upscale->click();
    // The block must be set within the click itself, since no events are processed between the two
    // lines.
    ASSERT_TRUE(window->IsCloseBlocked()) << "the run has started";
    if (GetParam() == EndDuringRun::CloseTheWindow) {
        // The close is turned down at first: the window stays while the job is being stopped and
        // disappears from a later event, which the wait below picks up.
        window->close();
        EXPECT_TRUE(window->isVisible()) << "the window waits for the job to stop";
        ASSERT_TRUE(WaitForWindowEvent([&] { return !window->isVisible(); }));
        EXPECT_FALSE(window->IsCloseBlocked());
    }
    // The program's teardown, as at its end.
    interactor.reset();
    EXPECT_FALSE(TheWindow());
    // A partial output under the "Upscale_" name would show up here, beside the source.
    EXPECT_EQ(UpscaledFilesOf(dir.path(), baseName), QStringList());
    // The chosen output folder may differ from the source's, so it is searched too, provided one
    // is set.
    if (!folder.isEmpty()) {
        EXPECT_EQ(UpscaledFilesOf(folder, baseName), QStringList());
    }
}

// Ending the program skips the close and releases the interactor in the middle of the run, so the
// teardown itself has to stop the job.
INSTANTIATE_TEST_SUITE_P(Ways, EndingARun, testing::Values(EndDuringRun::CloseTheWindow, EndDuringRun::EndTheProgram));

}  // namespace
}  // namespace Tavrin::Test
