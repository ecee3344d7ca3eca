/*
 * Checks the texts made from sizes, bitrates, durations and language codes, and the helpers for
 * validating names and updating widgets. The formatting functions are compared with fixed strings,
 * including the zero, negative and unknown inputs. The progress bar test counts paint events
 * through an event filter, which works only because events are processed at chosen moments.
 */
#include "GuiUtil/Formats.h"
#include "GuiUtil/WidgetUtils.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QValidator>

#include <gtest/gtest.h>

#include <memory>

using namespace Tavrin::Util;

struct SizeRow {
    const char* name;
    std::uint64_t bytes;
    const char* text;
};

class FileSizeTest : public ::testing::TestWithParam<SizeRow> {};

TEST_P(FileSizeTest, FormatsWithItsOwnPrecision)
{
    const auto& row = GetParam();
    // The precision is chosen from the size before formatting, with 1000 as the step between
    // units. 12345 bytes give "12 KB" without decimals, 1500000 give "1.5 MB", and 2340000000 keep
    // two decimals as "2.34 GB".
    EXPECT_EQ(FormatFileSize(row.bytes, PrecisionForFileSize(row.bytes), 0, 1000), QString::fromUtf8(row.text));
}

INSTANTIATE_TEST_SUITE_P(Sizes, FileSizeTest,
                         ::testing::Values(SizeRow{"Bytes", 512, "512 B"}, SizeRow{"Kilo", 12345, "12 KB"},
                                           SizeRow{"Mega", 1500000, "1.5 MB"}, SizeRow{"Giga", 2340000000ULL, "2.34 GB"},
                                           SizeRow{"Zero", 0, "0 B"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Formats, BitrateTexts)
{
    EXPECT_EQ(FormatBitrate(128000), QStringLiteral("128 Kbps"));
    EXPECT_EQ(FormatBitrate(1500000), QStringLiteral("1.5 Mbps"));
    EXPECT_EQ(FormatBitrate(800), QStringLiteral("800 bps"));
    // A bitrate of zero gives an empty text instead of "0 bps".
    EXPECT_TRUE(FormatBitrate(0).isEmpty());
}

TEST(Formats, DurationTexts)
{
    EXPECT_EQ(DurationInSecondsToString(59, QStringLiteral("HH:mm:ss")), QStringLiteral("00:00:59"));
    EXPECT_EQ(DurationInSecondsToString(3723, QStringLiteral("HH:mm:ss")), QStringLiteral("01:02:03"));
    // 360000 seconds are 100 hours. The hours run on past 24, which a QTime could not hold.
    EXPECT_EQ(DurationInSecondsToString(100 * 3600, QStringLiteral("HH:mm:ss")), QStringLiteral("100:00:00"));
    EXPECT_EQ(DurationInSecondsToString(-5, QStringLiteral("HH:mm:ss")), QStringLiteral("00:00:00"));
}

TEST(Formats, LanguageNames)
{
    // Three-letter and two-letter codes are both understood. "und", the standard code for an
    // undetermined language, gives an empty name, while an unknown code comes back as it is.
    EXPECT_EQ(LanguageName("eng"), QStringLiteral("English"));
    EXPECT_EQ(LanguageName("ger"), QStringLiteral("German"));
    EXPECT_EQ(LanguageName("fr"), QStringLiteral("French"));
    EXPECT_TRUE(LanguageName("und").isEmpty());
    EXPECT_TRUE(LanguageName("").isEmpty());
    EXPECT_EQ(LanguageName("xqz"), QStringLiteral("xqz"));
}

TEST(WidgetUtils, FilenameValidatorRefusesFoldersAndReservedCharacters)
{
    // Created without a parent, the validator has no QObject to delete it, so the test owns it.
    std::unique_ptr<QValidator> validator(GetFilenameValidator(nullptr));
    auto check = [&](QString text) {
        int pos = 0;
        return validator->validate(text, pos);
    };
    EXPECT_EQ(check(QStringLiteral("clip 2.mp4")), QValidator::Acceptable);
    // These checks ask only that the text is not acceptable: a validator may answer Invalid or
    // Intermediate, and either refuses the name.
    EXPECT_NE(check(QStringLiteral("../clip.mp4")), QValidator::Acceptable);
    EXPECT_NE(check(QStringLiteral("a/b.mp4")), QValidator::Acceptable);
    EXPECT_NE(check(QStringLiteral("a:b")), QValidator::Acceptable);
    EXPECT_NE(check(QString(256, QLatin1Char('a'))), QValidator::Acceptable);
}

TEST(WidgetUtils, StyleHintGoesToTheProperty)
{
    QWidget widget;
    ApplyWidgetStyle(&widget, QStringLiteral("smallButton"), "styleHint");
    EXPECT_EQ(widget.property("styleHint").toString(), QStringLiteral("smallButton"));
}

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false passes the event on, so the widget is still painted while it is counted.
        return false;
    }
};

// QProgressBar repaints itself (and what lies under it) inside setValue; the helper's
// value shows with the window's next paint instead.
TEST(WidgetUtils, AProgressValueIsPaintedWithTheNextPaintNotAtOnce)
{
    QProgressBar bar;
    bar.setRange(0, 100);
    bar.resize(200, 20);
    bar.show();
    // Lets the first paints after show() run before the filter is installed, so that they are not
    // counted.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    PaintCounter counter;
    bar.installEventFilter(&counter);
    SetProgressValue(&bar, 40);
    EXPECT_EQ(bar.value(), 40);
    EXPECT_EQ(counter.paints, 0);
    // The helper must not leave updates switched off on a bar that had them on, or the new value
    // would never be painted.
    EXPECT_TRUE(bar.updatesEnabled());
    // Stops at the first paint and gives up after five rounds, so a missing paint fails the check
    // below instead of hanging the test.
    for (int i = 0; i < 5 && counter.paints == 0; ++i)
        QCoreApplication::processEvents();
    EXPECT_GE(counter.paints, 1);
    // A bar whose window has updates off stays so.
    bar.setUpdatesEnabled(false);
    // The value still has to arrive, but the helper must not switch updates on when they were off
    // before the call.
    SetProgressValue(&bar, 60);
    EXPECT_EQ(bar.value(), 60);
    EXPECT_FALSE(bar.updatesEnabled());
}

TEST(WidgetUtils, MemberPrefixIsRemoved)
{
    EXPECT_EQ(removeClassMemberPrefix(QStringLiteral("m_statusWidget")), QStringLiteral("statusWidget"));
    // A name without the prefix is returned unchanged.
    EXPECT_EQ(removeClassMemberPrefix(QStringLiteral("statusWidget")), QStringLiteral("statusWidget"));
}
