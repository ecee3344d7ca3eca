// The factory and its mediators between a real main window and the controllers: what the
// window hears, when the editor opens and closes, and when the item changes.
#include "QualityEditorFixture.h"

#include "src/Applications/Ostrane/MainForm.h"
#include "src/Applications/Ostrane/QualityEditor/AudioQualityController.h"
#include "src/Applications/Ostrane/QualityEditor/AudioQualityEditorWidget.h"
#include "src/Applications/Ostrane/QualityEditor/ImageQualityEditorWidget.h"
#include "src/Applications/Ostrane/QualityEditor/QualityEditorFactory.h"
#include "src/Applications/Ostrane/QualityEditor/QualityEditorPopup.h"

#include <QTest>
#include "src/Applications/Ostrane/QualityEditor/VideoQualityController.h"
#include "src/Applications/Ostrane/QualityEditor/VideoQualityEditorWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

namespace Tavrin::Test {
namespace {

using namespace Converter;

// Owns a real main window and writes down what it signals, as short texts in m_heard. Comparing
// the whole list makes the order and a doubled signal count as well as the content.
class QualityEditorWiringTest : public QualityEditorFixture {
protected:
    void SetUp() override
    {
        QualityEditorFixture::SetUp();
        m_window = std::make_unique<MainForm>(m_model, nullptr);
        QObject::connect(m_window.get(), &MainForm::PreviewClipRequested,
                         [this](std::uint32_t uid, avTime d) { m_heard.push_back("preview " + std::to_string(uid) + " " + std::to_string(d)); });
        QObject::connect(m_window.get(), &MainForm::ApplyBitrateToAll,
                         [this](std::uint32_t uid) { m_heard.push_back("all " + std::to_string(uid)); });
        // The enum is written as its number, so VBR is heard as type 1.
        QObject::connect(m_window.get(), &MainForm::BitrateTypeChanged,
                         [this](BitrateType t) { m_heard.push_back("type " + std::to_string(t)); });
        QObject::connect(m_window.get(), &MainForm::PreviewClipAborted, [this] { m_heard.push_back("aborted"); });
    }
    void TearDown() override
    {
        // The window goes first: it was built on the base fixture's model, and its connections
        // write into m_heard, which as the later member would be destroyed before m_window.
        m_window.reset();
        QualityEditorFixture::TearDown();
    }

    std::unique_ptr<MainForm> m_window;
    std::vector<std::string> m_heard;
};

TEST_F(QualityEditorWiringTest, TheControllersRequestsBecomeTheWindowsSignalsWhileTheEditorLives)
{
    const auto uid = GivenLoadedItem(Media::Mp4, VideoPreset("mp4", "h264", "aac"));
    auto factory = std::make_unique<QualityEditorFactory>(&m_model, uid);
    factory->CreateQualityMediator(*m_window);
    factory->CreateQualityMediator(*m_window);  // still one mediator: each request is heard once
    // The cast checks that an item with video gets the video controller. The shared pointer also
    // keeps the controller alive after the factory is gone, which the last step needs.
    const auto controller = std::dynamic_pointer_cast<VideoQualityController>(factory->GetQualityController());
    ASSERT_TRUE(controller);
    controller->OnPreviewClipRequested();
    controller->SetBitrateType(VBR);
    controller->SetApplyBitrateToAll(true);
    controller->Accept();
    emit controller->PreviewClipAborted();
    const std::string u = std::to_string(uid);
    EXPECT_EQ(m_heard, (std::vector<std::string>{"preview " + u + " 30000000", "type 1", "all " + u, "aborted"}));

    // Status and progress of the clip reach the editor.
    emit m_window->PreviewClipStatusUpdated(true);
    // The apply button shows that the status got through: it is disabled while a clip is being
    // made.
    auto widget = factory->GetQualityEditorWidget();
    EXPECT_FALSE(widget->findChild<QPushButton*>("applyButton")->isEnabled());
    emit m_window->PreviewClipStatusUpdated(false);

    // A dropped editor's controller no longer reaches the window.
    m_heard.clear();
    // The local pointer still holds the controller, so the call below is valid; silence shows that
    // its link to the window went with the factory.
    factory.reset();
    controller->OnPreviewClipRequested();
    EXPECT_TRUE(m_heard.empty());
}

TEST_F(QualityEditorWiringTest, TheRowsRequestOpensThePopUpAndClosingItAcceptsTheEdit)
{
    const auto uid = GivenLoadedItem(Media::Wav, AudioPreset("mp3", "mp3", 128000));
    m_window->show();
    // A stack object may have a parent as long as it is destroyed first; here the anchor dies at
    // the end of the test and the window in TearDown.
    QWidget anchor(m_window.get());
    m_window->OnItemQualityEditorRequested(uid, &anchor);
    auto* popup = m_window->findChild<QualityEditorPopup*>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isVisible());
    auto* editor = popup->findChild<AudioQualityEditorWidget*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isEnabled());

    // The user picks 256 kbit/s in the list, then the pop-up goes away.
    auto* combo = editor->findChild<QComboBox*>("currentBitrateComboBox");
    // findText gives -1 when the list has no such entry, hence the check before the index is used.
    const int index = combo->findText(QStringLiteral("256"));
    ASSERT_GE(index, 0);
    combo->setCurrentIndex(index);
    EXPECT_FALSE(Item(uid)->GetTrimmedPreset().IsCustomBitrate());  // not before the pop-up closes
    // No button is clicked: hiding the pop-up alone has to store the edit, and at once, since the
    // next line looks without processing events.
    popup->hide();
    EXPECT_TRUE(Item(uid)->GetTrimmedPreset().IsCustomBitrate());
    EXPECT_EQ(Item(uid)->GetTrimmedPreset().GetAudioSettings().FindChild(Conf::IFormatCodec::TAG_BITRATE)->GetInt64(), 256000);
    // The editor is let go by a later event, so its absence is checked after the Drain.
    Drain();
    EXPECT_EQ(popup->findChild<AudioQualityEditorWidget*>(), nullptr);
}

// Right-aligned with the row's button, 3 pixels below it, or above it where the window ends;
// modal (a click outside leaves it open) only while the window says a preview clip is made.
TEST_F(QualityEditorWiringTest, ThePopUpSitsUnderItsButtonAndIsModalOnlyDuringAPreviewClip)
{
    const auto uid = GivenLoadedItem(Media::Wav, AudioPreset("mp3", "mp3", 128000));
    m_window->resize(1000, 700);
    m_window->show();
    QWidget button(m_window.get());
    // The button covers x 800 to 920 and y 100 to 130 in the window, so the pop-up's right edge
    // belongs at 920 and its top at 133. QRect::right() and bottom() give the last pixel inside,
    // hence the + 1 in the checks.
    button.setGeometry(800, 100, 120, 30);
    button.show();
    m_window->OnItemQualityEditorRequested(uid, &button);
    auto* popup = m_window->findChild<QualityEditorPopup*>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isVisible());
    const QPoint buttonBottomRight = button.mapToGlobal(QPoint(button.width(), button.height()));
    EXPECT_EQ(popup->geometry().right() + 1, buttonBottomRight.x());
    EXPECT_EQ(popup->geometry().top(), buttonBottomRight.y() + 3);

    // Relative to the pop-up, so up and left of its corner; the click is sent to the pop-up
    // itself, as Qt does for clicks outside an open pop-up.
    const QPoint outside(-20, -20);
    emit m_window->PreviewClipStatusUpdated(true);
    QTest::mouseClick(popup, Qt::LeftButton, {}, outside);
    EXPECT_TRUE(popup->isVisible()) << "a click outside does not close it while a clip is made";
    emit m_window->PreviewClipStatusUpdated(false);
    QTest::mouseClick(popup, Qt::LeftButton, {}, outside);
    EXPECT_FALSE(popup->isVisible());
    Drain();

    // No room below: it opens above the button.
    button.setGeometry(800, 650, 120, 30);
    // The button now spans y 650 to 680 of a 700 pixel high window, leaving 20 below. The same
    // pop-up is used again, with its bottom edge at 647, 3 above the button.
    m_window->OnItemQualityEditorRequested(uid, &button);
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->geometry().bottom() + 1, button.mapToGlobal(QPoint(0, 0)).y() - 3);
    popup->hide();
    Drain();
}

TEST_F(QualityEditorWiringTest, ApplyThatClosesThePopUpAsksForAllFilesOnce)
{
    const auto uid = GivenLoadedItem(Media::Mp4, VideoPreset("mp4", "h264", "aac"));
    m_window->show();
    m_window->OnItemQualityEditorRequested(uid, nullptr);
    auto* popup = m_window->findChild<QualityEditorPopup*>();
    ASSERT_NE(popup, nullptr);
    auto* editor = popup->findChild<VideoQualityEditorWidget*>();
    ASSERT_NE(editor, nullptr);
    editor->findChild<QSlider*>("qualitySlider")->setValue(300);
    editor->findChild<QCheckBox*>("applyToAllCheckBox")->setChecked(true);
    // Two ways lead to an accept here, the button and the closing of the pop-up that it causes,
    // yet the request for all files must be heard once.
    editor->findChild<QPushButton*>("applyButton")->click();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(m_heard, std::vector<std::string>{"all " + std::to_string(uid)});
    EXPECT_TRUE(Item(uid)->GetTrimmedPreset().IsCustomBitrate());
    Drain();
}

TEST_F(QualityEditorWiringTest, AnImageEditorIsFilledByItsMediatorAndApplyClosesIt)
{
    const auto uid = GivenLoadedItem(Media::Png, ImagePreset());
    m_window->show();
    m_window->OnItemQualityEditorRequested(uid, nullptr);
    auto* popup = m_window->findChild<QualityEditorPopup*>();
    ASSERT_NE(popup, nullptr);
    auto* editor = popup->findChild<ImageQualityEditorWidget*>();
    ASSERT_NE(editor, nullptr);
    auto* spin = editor->findChild<QSpinBox*>("qualitySpinbox");
    EXPECT_EQ(spin->minimum(), 1);
    // The preset stores no quality, so 80 is the default shown. It lies above 75 and counts as
    // High; the 35 set further down lies between 26 and 75 and counts as Normal.
    EXPECT_EQ(spin->value(), 80);
    EXPECT_EQ(editor->findChild<QLabel*>("currentQualityLabel")->text(), QStringLiteral("High"));
    // The size arrives later, through events; until then the label is empty or reads Undefined.
    ASSERT_TRUE(WaitFor([&] {
        const QString size = editor->findChild<QLabel*>("currentSizeLabel")->text();
        return !size.isEmpty() && size != QStringLiteral("Undefined");
    }));

    spin->setValue(35);
    EXPECT_EQ(editor->findChild<QLabel*>("currentQualityLabel")->text(), QStringLiteral("Normal"));
    EXPECT_TRUE(editor->findChild<QPushButton*>("applyButton")->isEnabled());
    editor->findChild<QPushButton*>("applyButton")->click();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(Item(uid)->GetTrimmedPreset().GetVBRQuality(), 35);
    Drain();
}

TEST_F(QualityEditorWiringTest, OpeningAnotherRowsEditorDropsTheFirst)
{
    const auto first = GivenLoadedItem(Media::Mp4, VideoPreset("mp4", "h264", "aac"));
    const auto second = GivenLoadedItem(Media::Wav, AudioPreset("mp3", "mp3", 128000));
    m_window->show();
    m_window->OnItemQualityEditorRequested(first, nullptr);
    auto* popup = m_window->findChild<QualityEditorPopup*>();
    ASSERT_NE(popup, nullptr);
    // A QPointer turns null when its widget is deleted, so the check after the Drain can be made
    // without touching freed memory.
    QPointer<QWidget> firstEditor = popup->findChild<VideoQualityEditorWidget*>();
    ASSERT_TRUE(firstEditor);
    // An unaccepted edit of the first editor: opening the second one lets it go without a word.
    firstEditor->findChild<QSlider*>("qualitySlider")->setValue(900);
    m_window->OnItemQualityEditorRequested(second, nullptr);
    Drain();
    EXPECT_FALSE(firstEditor);
    EXPECT_NE(popup->findChild<AudioQualityEditorWidget*>(), nullptr);
    EXPECT_TRUE(popup->isVisible());
}

}  // namespace
}  // namespace Tavrin::Test
