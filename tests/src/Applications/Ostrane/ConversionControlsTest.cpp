// The window's conversion controls follow the model: the CONVERT page while idle, the
// progress page while a batch converts, and the buttons send their commands.
#include "Transcoder/TranscoderModel.h"
#include "src/Applications/Ostrane/MainForm.h"
#include "src/Applications/Ostrane/Presets/IPresetsWidget.h"

#include <QLabel>
#include <QListWidgetItem>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

class ConversionControlsTest : public ::testing::Test {
protected:
    template <class T>
    T* Find(const char* name) const
    {
        // Searches the whole widget tree by type and object name, and returns null if either
        // differs, so renaming a widget in the form breaks these tests.
        return m_window.findChild<T*>(QString::fromLatin1(name));
    }

    // Declared before the window, which is built on a reference to it; the model is thus
    // constructed first and destroyed last.
    TranscoderModel m_model;
    MainForm m_window{m_model, nullptr};
};

TEST_F(ConversionControlsTest, TheBottomPanelFollowsTheModel)
{
    auto* panel = Find<QStackedWidget>("bottomPanel");
    ASSERT_TRUE(panel);
    m_window.OnTranscoderModelStatusChanged(0);
    EXPECT_EQ(panel->currentWidget()->objectName(), "startPage");
    EXPECT_FALSE(Find<QPushButton>("start")->isEnabled()) << "nothing ready to convert";

    m_model.SetTranscoding(true, false);
    // The test passes the status on by hand, so the model has to change before its status is read.
    m_window.OnTranscoderModelStatusChanged(m_model.GetStatus());
    EXPECT_EQ(panel->currentWidget()->objectName(), "stopPage");
    EXPECT_TRUE(Find<QPushButton>("stop")->isEnabled());
    m_model.SetTranscoding(false, false);
    m_window.OnTranscoderModelStatusChanged(m_model.GetStatus());
    EXPECT_EQ(panel->currentWidget()->objectName(), "startPage");
}

TEST_F(ConversionControlsTest, StartPauseAndResumeSendTheirCommandsAndSwapTheButtons)
{
    m_window.show();
    QSignalSpy start(&m_window, &MainForm::ConvertStartClicked);
    QSignalSpy pause(&m_window, &MainForm::ConvertPauseClicked);
    QSignalSpy resume(&m_window, &MainForm::ConvertResumeClicked);
    // Moves the bar to 40 first, so that the zero checked after the start is a reset and not just
    // the initial value.
    m_window.OnChangeTotalProgress(Progress{40, 0, 10});
    m_window.OnConvertStartClicked();
    EXPECT_EQ(start.count(), 1);
    EXPECT_EQ(Find<QProgressBar>("progressBar")->value(), 0);
    // isHidden() reports the widget's own flag, whereas isVisible() would also depend on its
    // parents and the current page.
    EXPECT_TRUE(Find<QLabel>("remainingTimeLabel")->isHidden());

    m_window.OnConvertPauseClicked();
    EXPECT_EQ(pause.count(), 1);
    EXPECT_TRUE(Find<QPushButton>("pause")->isHidden());
    EXPECT_FALSE(Find<QPushButton>("resume")->isHidden());
    m_window.OnConvertResumeClicked();
    EXPECT_EQ(resume.count(), 1);
    EXPECT_FALSE(Find<QPushButton>("pause")->isHidden());

    // The first number drives both the bar and its tooltip: 55 gives value 55 and "55%".
    m_window.OnChangeTotalProgress(Progress{55, 0, 3725});
    EXPECT_EQ(Find<QProgressBar>("progressBar")->value(), 55);
    EXPECT_EQ(Find<QProgressBar>("progressBar")->toolTip(), "55%");
}

TEST_F(ConversionControlsTest, TheCurrentPresetIsNamedBesideConvert)
{
    QListWidgetItem preset;
    preset.setData(IPresetsWidget::PresetNameRole, QStringLiteral("MP3 192 kbps"));
    m_window.SetCurrentPreset(&preset);
    EXPECT_EQ(Find<QLabel>("presetNameLabel")->text(), "MP3 192 kbps");
    QListWidgetItem unnamed;
    // This item has no data under PresetNameRole, and the label must then keep the previous name.
    // That is only visible because a named preset was set before.
    m_window.SetCurrentPreset(&unnamed);
    EXPECT_EQ(Find<QLabel>("presetNameLabel")->text(), "MP3 192 kbps");
}

}  // namespace
}  // namespace Tavrin::Test
