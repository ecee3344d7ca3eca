/*
 * Drives the status widget, list header and row container of the media list and reads back what a
 * user would see. Statuses go in through ConversionStatusInformator, which updates the
 * StatusWidget it was given; clicks come out as an alert or as the OpenAudioEditor signal. Header
 * tests set values through ItemListHeader and find its children by object name, so those names are
 * part of what is tested. Two further tests check geometry: values that change without a new
 * layout, and columns that line up. The application style sheet and the statistics object are
 * shared by the process, so the tests that change them reset them.
 */
#include "src/Applications/Ostrane/TranscoderDataItemWidget/ConversionStatusInformator.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/DataItemWidget.h"
#include "src/Applications/Ostrane/Statistics/MainWindowStatisticsHandler.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/ItemListHeader.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/ItemTableContainer.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/StatusWidget.h"

#include "Gui/IconButton.h"
#include "Gui/MFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

using Converter::StatusWidget;

// One case of the table below. The rows fill it by position, so the field order matters. Status
// and errorCode are plain numbers that the test casts to their enums, and name becomes the suffix
// of the test's name, which gtest requires to be unique and free of spaces.
struct StatusRow {
    const char* name;
    int status;
    int errorCode;
    const char* text;
    int mode;
};

class StatusTest : public ::testing::TestWithParam<StatusRow> {};

TEST_P(StatusTest, ShowsTheTextInItsMode)
{
    // The informator works on this widget through a pointer, so the widget is declared first and
    // is destroyed last.
    StatusWidget widget;
    ConversionStatusInformator informator(&widget);
    const auto& p = GetParam();
    // The error travels with the status and can override it: status 3 with error 0 reads
    // "Finished" in mode 2, while status 3 with error 11 reads "Cannot Open" in mode 4.
    informator.UpdateConversionStatus(static_cast<DataItemStatus>(p.status),
                                      Proc::ProcessingError(static_cast<Proc::TranscodingErrors>(p.errorCode), {}));
    EXPECT_EQ(widget.GetMode(), p.mode);
    EXPECT_EQ(widget.GetText(), QString::fromLatin1(p.text));
    // Style sheets select on this dynamic property, so it has to follow the mode or the text keeps
    // the colours of another state.
    EXPECT_EQ(widget.property("statusMessageStyle").toString(), Converter::StatusStyleTag(p.mode));
    // The widget is not shown here, and isVisible() is false for the children of an unshown
    // parent. isHidden() still tells whether a child itself is set to be hidden.
    EXPECT_EQ(!widget.GetUI().statusButton->isHidden(), p.mode == 3 || p.mode == 4);
    EXPECT_EQ(!widget.GetUI().messageIcon->isHidden(), p.mode == 2);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, StatusTest,
    ::testing::Values(StatusRow{"Analysing", 0, 0, "Analyzing...", 1}, StatusRow{"Converting", 2, 0, "Converting...", 1},
                      StatusRow{"Failed", 4, 0, "Transcoding error", 4}, StatusRow{"CannotOpen", 5, 0, "Cannot Open", 4},
                      StatusRow{"Damaged", 6, 0, "Cannot Open", 4}, StatusRow{"Protected", 7, 0, "Protected", 4},
                      StatusRow{"Exporting", 8, 0, "Exporting...", 1}, StatusRow{"ExportFailed", 9, 0, "Failed to export", 4},
                      StatusRow{"Finished", 3, 0, "Finished", 2}, StatusRow{"FinishedButUndecodable", 3, 11, "Cannot Open", 4},
                      StatusRow{"ReadyBadResolution", 1, 15, "Cannot Open", 4}),
    [](const auto& row) { return std::string(row.param.name); });

// Ready gives two results that depend on what came before: a new widget keeps its frame hidden,
// while one that has already shown a status keeps the frame and loses the text.
TEST(StatusWidget, AReadyItemShowsNothingAtFirst)
{
    StatusWidget widget;
    ConversionStatusInformator informator(&widget);
    informator.UpdateConversionStatus(DataItemStatusReady, {});
    EXPECT_TRUE(widget.GetUI().statusFrame->isHidden());
    EXPECT_TRUE(widget.GetUI().statusButton->isHidden());
    // Going through Analyzing first makes the frame appear; the return to Ready must clear
    // "Analyzing..." without hiding the frame again.
    informator.UpdateConversionStatus(DataItemStatusAnalyzing, {});
    informator.UpdateConversionStatus(DataItemStatusReady, {});
    EXPECT_FALSE(widget.GetUI().statusFrame->isHidden());
    EXPECT_TRUE(widget.GetText().isEmpty());
}

// The mode's style applies whether it was set before the widget's first polish or after.
TEST(StatusWidget, TheStyleOfItsModeAppliesBeforeAndAfterItIsShown)
{
    // In a style sheet selector Qt writes the :: of a namespaced class as --. The rule matches the
    // "processing" tag alone, so the label is red in that mode and in no other one tested here.
    qApp->setStyleSheet(QStringLiteral(
        "Tavrin--Converter--StatusWidget[statusMessageStyle=\"processing\"] QLabel#message { color: #ff0000; }"));
    StatusWidget widget;
    widget.SetMode(StatusWidget::Processing);
    widget.SetText(QStringLiteral("Converting..."));
    QLabel* message = widget.GetUI().message;
    // A style sheet colour ends up in the label's palette once the label is polished, so the
    // palette shows whether the rule was applied, with no need to grab pixels.
    const auto colour = [&] { return message->palette().color(message->foregroundRole()); };
    // The first show polishes the widget, and the mode set earlier must be picked up at that
    // point.
    widget.show();
    EXPECT_EQ(colour(), QColor(0xff, 0, 0));
    // Qt does not evaluate property selectors again when a dynamic property changes, so a mode
    // change after the first show has to refresh the style itself. Leaving Processing and
    // returning to it checks both directions.
    widget.SetMode(StatusWidget::Success);
    EXPECT_NE(colour(), QColor(0xff, 0, 0));
    widget.SetMode(StatusWidget::Processing);
    EXPECT_EQ(colour(), QColor(0xff, 0, 0));
    // The sheet belongs to the application and would colour the widgets of later tests. The checks
    // above are EXPECTs, so a failed one still gets here.
    qApp->setStyleSheet(QString());
}

TEST(StatusWidget, ClickingAnErrorShowsItsMessage)
{
    StatusWidget widget;
    ConversionStatusInformator informator(&widget);
    std::vector<std::pair<int, QString>> alerts;
    // The runner takes the place of the modal box, which would otherwise block the click until
    // someone answered it.
    informator.SetAlertRunner([&](int level, const QString&, const QString& text, int, const QString&) {
        alerts.emplace_back(level, text);
        return static_cast<int>(QMessageBox::Ok);
    });
    informator.UpdateConversionStatus(DataItemStatusConversionError, {});
    // The third field is the message that reaches the alert. The last one selects the low-volume
    // question, which has its own test below.
    informator.SetErrorInfo({0, QStringLiteral("mp4"), QStringLiteral("Disk full"), false});
    // click() works on a button that is not on screen; it needs to be enabled, not visible.
    widget.GetUI().statusButton->click();
    ASSERT_EQ(alerts.size(), 1U);
    EXPECT_EQ(alerts[0].first, 1);
    EXPECT_EQ(alerts[0].second, QStringLiteral("Disk full"));
}

// The messages are HTML: the box renders their entities and links instead of showing the markup.
TEST(StatusWidget, TheErrorBoxRendersTheMessagesMarkup)
{
    StatusWidget widget;
    ConversionStatusInformator informator(&widget);
    informator.UpdateConversionStatus(DataItemStatusConversionError, {});
    informator.SetErrorInfo({0, {}, QStringLiteral("Try disabling Intel&reg; HD Graphics acceleration."), false});
    QString shown;
    QTimer closer;
    // With no alert runner set, the click below opens a real modal box and does not return until
    // it closes. The timer still fires inside the box's own event loop, which makes it the one
    // place from which the box can be read and closed.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // This is the object name QMessageBox gives its main text label.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            QTextDocument rendered;
            // Repeats what the label does with its text. As plain text "&reg;" would stay as typed
            // and the comparison below would fail; as HTML it becomes the registered sign.
            if (label->textFormat() == Qt::PlainText)
                rendered.setPlainText(label->text());
            else
                rendered.setHtml(label->text());
            shown = rendered.toPlainText();
        }
        // Ends the box's event loop so that click() returns; without it the test would hang.
        box->done(QMessageBox::Ok);
    });
    closer.start(10);
    widget.GetUI().statusButton->click();
    EXPECT_EQ(shown, QString::fromUtf8("Try disabling Intel\u00ae HD Graphics acceleration."));
}

TEST(StatusWidget, TheLowVolumeQuestionOpensTheAudioEditor)
{
    StatusWidget widget;
    ConversionStatusInformator informator(&widget);
    QString yesText;
    int answer = QMessageBox::Yes;
    // The lambda reads answer by reference, so changing the variable between two clicks changes
    // the user's reply.
    informator.SetAlertRunner([&](int level, const QString& title, const QString&, int, const QString& yes) {
        EXPECT_EQ(level, 2);
        EXPECT_EQ(title, QStringLiteral("Low Volume"));
        yesText = yes;
        return answer;
    });
    QSignalSpy open(&informator, &ConversionStatusInformator::OpenAudioEditor);
    informator.UpdateConversionStatus(DataItemStatusReady, {});
    informator.SetErrorInfo({0, {}, {}, true});
    informator.OnStatusClicked();
    EXPECT_EQ(yesText, QStringLiteral("Boost Volume"));
    EXPECT_EQ(open.count(), 1);
    // Declining the question must not open the editor, so the count stays at the 1 left by the
    // first click.
    answer = QMessageBox::Close;
    informator.OnStatusClicked();
    EXPECT_EQ(open.count(), 1);
}

class HeaderTest : public ::testing::Test {
protected:
    // Returns null for an unknown name, and the tests use the result unchecked, so a renamed label
    // crashes the test instead of failing it.
    QLabel* Label(const char* name) { return m_header.findChild<QLabel*>(QString::fromLatin1(name)); }
    ItemListHeader m_header;
};

TEST_F(HeaderTest, CountsSelectedAndTotalFiles)
{
    m_header.SetTotalFilesCount(12);
    m_header.SetSelectedFilesCount(3);
    // text() returns the label's markup, not the rendered text, which is why the join label is
    // searched for "&nbsp;12" further down.
    const QString counter = Label("textFileTotalNormalModeLabel")->text();
    EXPECT_TRUE(counter.contains(QStringLiteral("Selected Files:")));
    EXPECT_TRUE(counter.contains(QStringLiteral("3/12")));
    EXPECT_TRUE(Label("textFileTotalJoinModeLabel")->text().contains(QStringLiteral("&nbsp;12")));
    // Going from 3/12 to 12/12 adds a character, and the label must keep its width so that its
    // neighbours do not shift.
    const int width = Label("textFileTotalNormalModeLabel")->width();
    m_header.SetSelectedFilesCount(12);
    EXPECT_EQ(Label("textFileTotalNormalModeLabel")->width(), width);
}

TEST_F(HeaderTest, SetCheckedDoesNotEmit)
{
    QSignalSpy selectAll(&m_header, &ItemListHeader::SelectAllFiles);
    m_header.SetChecked(true);
    EXPECT_EQ(selectAll.count(), 0);
    auto* box = m_header.findChild<QCheckBox*>(QStringLiteral("selectAllFilesCheckBox"));
    EXPECT_TRUE(box->isChecked());
    // A partly checked box counts as selecting: the signal carries true, and the remove button is
    // enabled.
    box->setCheckState(Qt::PartiallyChecked);
    ASSERT_EQ(selectAll.count(), 1);
    EXPECT_TRUE(selectAll[0][0].toBool());
    EXPECT_TRUE(m_header.findChild<QPushButton*>(QStringLiteral("removeAllFilesButton"))->isEnabled());
}

TEST_F(HeaderTest, TheSelectAllBoxIsCountedBothWays)
{
    auto& statistics = Converter::MainWindowStatisticsHandler::GetInstance();
    // The statistics are a singleton, so counts left by earlier tests must go first. The box
    // starts unchecked, and three clicks check, uncheck and check it: 2 and 1.
    statistics.Reset();
    auto* box = m_header.findChild<QCheckBox*>(QStringLiteral("selectAllFilesCheckBox"));
    box->click();
    box->click();
    box->click();
    EXPECT_EQ(statistics.GetCheckedAllFilesCount(), 2U);
    EXPECT_EQ(statistics.GetUncheckedAllFilesCount(), 1U);
    m_header.SetChecked(false);  // the program's own setting is not the user's
    EXPECT_EQ(statistics.GetUncheckedAllFilesCount(), 1U);
    statistics.Reset();
}

// Hiding a cell of the join bar moves the next one up at once, before any repaint.
TEST_F(HeaderTest, TheJoinBarClosesUpAtOnce)
{
    m_header.resize(900, 40);
    m_header.SetModeView(ItemListHeader::Join);
    m_header.SetDuration(QStringLiteral("00:02:03"));
    m_header.show();
    // Lets the first layout settle, so that the position stored below is the final one.
    QApplication::processEvents();
    auto* duration = m_header.findChild<QWidget*>(QStringLiteral("durationCell"));
    auto* name = m_header.findChild<QWidget*>(QStringLiteral("fileNameCell"));
    const int before = name->x();
    duration->hide();
    // No events are processed after hide(). A layout that waited for its posted request would
    // still have the name cell in its old place here.
    EXPECT_LT(name->x(), before);
    duration->show();
    EXPECT_EQ(name->x(), before);
}

TEST_F(HeaderTest, JoinModeShowsTheJoinedFile)
{
    m_header.SetModeView(ItemListHeader::Join);
    m_header.SetJoinOutputSize(QStringLiteral("12 MB"));
    m_header.SetDuration(QStringLiteral("00:02:03"));
    m_header.SetJoinName(QStringLiteral("joined.mp4"));
    m_header.UpdateJoinConversionStatus(DataItemStatusConverting, {});
    // Page 1 of the stack is the join bar.
    EXPECT_EQ(m_header.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentIndex(), 1);
    EXPECT_TRUE(Label("textOutputSizeJoinModeLabel")->text().contains(QStringLiteral("12 MB")));
    EXPECT_TRUE(Label("textDurationLabel")->text().contains(QStringLiteral("00:02:03")));
    EXPECT_EQ(m_header.findChild<StatusWidget*>(QStringLiteral("statusWidget"))->GetText(), QStringLiteral("Converting..."));
    QSignalSpy edit(&m_header, &ItemListHeader::EditJoinedFileNameRequested);
    m_header.findChild<QPushButton*>(QStringLiteral("joinFileNameButton"))->click();
    EXPECT_EQ(edit.count(), 1);
}

TEST_F(HeaderTest, TheStyleReachesEveryCaption)
{
    m_header.SetDescriptionTextStyle(QStringLiteral("color: #666B7E;"));
    // These labels carry the style inside their own markup, so setting it has to rewrite each
    // text. The name in the message tells which label failed.
    for (const char* name : {"textFileTotalNormalModeLabel", "textFileTotalJoinModeLabel", "textOutputSizeNormalModeLabel",
                             "textOutputSizeJoinModeLabel", "textDurationLabel"})
        EXPECT_TRUE(Label(name)->text().contains(QStringLiteral("color: #666B7E;"))) << name;
    m_header.SetOutputSizeVisible(false);
    EXPECT_TRUE(Label("textOutputSizeNormalModeLabel")->isHidden());
    EXPECT_FALSE(Label("textFileTotalNormalModeLabel")->isHidden());
}

// Counts the layout requests that reach a widget.
class LayoutRequestCounter : public QObject {
public:
    // The filter sees events sent to the watched widget itself, not those of its children.
    explicit LayoutRequestCounter(QWidget& watched) { watched.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        // Passing the event on keeps the window's layout working while it is being counted.
        return false;
    }
};

// While files load, the counter and the total size change again and again. Once the labels
// have shown a value, showing it again does not lay the window out again; the texts are
// never cut and stay where they were.
TEST(HeaderValues, ChangeWithoutLayingTheWindowOutAgain)
{
    // The theme's fonts and paddings decide how wide the labels must be, so the test uses the real
    // sheet.
    QFile qss(TRANSVELOR_SOURCE_ROOT "/resources/themes/Dark/Ostrane_MainForm_Items.qss");
    ASSERT_TRUE(qss.open(QIODevice::ReadOnly));
    QWidget window;
    window.setStyleSheet(QString::fromUtf8(qss.readAll()));
    auto* box = new QVBoxLayout(&window);
    auto* header = new ItemListHeader(&window);
    box->addWidget(header);
    box->addStretch();
    window.resize(1000, 120);
    header->SetTotalFilesCount(1000);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* counter = header->findChild<QLabel*>(QStringLiteral("textFileTotalNormalModeLabel"));
    auto* size = header->findChild<QLabel*>(QStringLiteral("textOutputSizeNormalModeLabel"));
    ASSERT_TRUE(counter && size);
    const auto show = [&](int i) {
        header->SetSelectedFilesCount(static_cast<size_t>(i * 7 % 1000));
        // The values jump in length on purpose: i = 27 gives 999.7 MB and i = 28 gives 36.8 MB.
        header->SetNormalOutputSize(QStringLiteral("%1 MB").arg(i * 37 % 1000 + 0.1 * (i % 10), 0, 'f', 1));
        QCoreApplication::processEvents();
    };
    // The first pass may widen the labels. It shows the same 200 values as the second, so the
    // second has no reason to ask for more room.
    for (int i = 0; i < 200; ++i) {
        show(i);
        EXPECT_GE(size->width(), size->sizeHint().width()) << "a longer size widens its label: " << i;
    }
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    const QRect counterPlace = counter->geometry();
    const int sizeTop = size->y(), sizeLeft = size->x(), sizeHeight = size->height();

    // Installed after the first pass has settled, so layout requests from that pass are not
    // counted.
    LayoutRequestCounter requests(window);
    for (int i = 0; i < 200; ++i) {
        show(i);
        EXPECT_EQ(counter->geometry(), counterPlace) << i;
        EXPECT_GE(counter->width(), counter->sizeHint().width()) << i;
        EXPECT_EQ(size->y(), sizeTop) << i;
        EXPECT_EQ(size->x(), sizeLeft) << i;
        EXPECT_EQ(size->height(), sizeHeight) << i;
        EXPECT_GE(size->width(), size->sizeHint().width()) << i;
    }
    EXPECT_EQ(requests.count, 0);
}

TEST(ItemTableContainer, RowAndHeaderColumnsLineUp)
{
    QWidget window;
    auto* box = new QVBoxLayout(&window);
    auto* row = new ItemTableContainer(&window);
    auto* header = new ItemTableContainer(&window);
    // Both containers get the same content through the same three calls, and the box gives them
    // the same width, so a difference in x can come only from the containers.
    for (auto* c : {row, header}) {
        for (auto fill : {&ItemTableContainer::FillLeftFrame, &ItemTableContainer::FillMiddleLabelFrame,
                          &ItemTableContainer::FillFirstMiddleFrame}) {
            auto* l = new QHBoxLayout;
            l->addWidget(new QLabel(QStringLiteral("x")));
            (c->*fill)(l);
        }
        box->addWidget(c);
    }
    window.resize(900, 100);
    window.show();
    EXPECT_EQ(row->GetLeftFrame()->x(), header->GetLeftFrame()->x());
    EXPECT_EQ(row->GetMiddleLabelFrame()->x(), header->GetMiddleLabelFrame()->x());
    EXPECT_EQ(row->GetMiddleFrameFirst()->x(), header->GetMiddleFrameFirst()->x());
    // This frame was not filled, yet it must keep its share of the width.
    EXPECT_GT(row->GetMiddleFrameSecond()->width(), 0);
}

}  // namespace
}  // namespace Tavrin::Test
