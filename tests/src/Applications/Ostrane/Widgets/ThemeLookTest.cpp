// Under the Dark theme every check box and radio button shows its box in every state, and the
// small "?" help buttons stay small, on the screens where users found them missing or wide
// (and on the editor's apply question and the pop-up hints, which have their own boxes).
#include "src/Applications/Ostrane/Widgets/DarkTheme.h"
#include "src/Applications/Ostrane/CloseConformationDialog.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingWindow.h"
#include "src/Applications/Ostrane/Effect/AdjustAudioSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/AdjustVideoSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/ApplyEffectsDialog.h"
#include "src/Applications/Ostrane/Effect/EffectsToolBar.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/ToolTipWidget.h"
#include "src/Applications/Ostrane/WatchFolder/WatchFolderSettingsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace Tavrin {
namespace {

struct Screen {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    // Shown as a window; the others need their owner's set-up before they may be shown.
    bool shown = false;
    bool hasBoxes = true;
};

struct IndicatorState {
    const char* name;
    bool checked;
    bool enabled;
    bool hovered;
};

int ThemeLookLuma(QRgb pixel) { return (qRed(pixel) * 299 + qGreen(pixel) * 587 + qBlue(pixel) * 114) / 1000; }

// The largest difference in brightness between the indicator's pixels and the surface beside it.
int IndicatorContrast(QAbstractButton& button, const IndicatorState& state)
{
    button.setEnabled(state.enabled);
    button.setChecked(state.checked);
    button.setAttribute(Qt::WA_UnderMouse, state.hovered);
    QApplication::processEvents();
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    const bool radio = qobject_cast<QRadioButton*>(&button) != nullptr;
    const QRect indicator =
        button.style()->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, &button);
    if (indicator.width() < 8 || indicator.height() < 8)
        return 0;
    // Painted on its real surface: the whole screen's picture over the button's place.
    QWidget* screen = button.window();
    const QImage shot = screen->grab(QRect(button.mapTo(screen, QPoint()), button.size())).toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint besideAt(std::min(indicator.right() + 3, shot.width() - 1), indicator.center().y());
    const int surface = ThemeLookLuma(shot.pixel(besideAt));
    int contrast = 0;
    for (int y = indicator.top(); y <= indicator.bottom() && y < shot.height(); ++y)
        for (int x = indicator.left(); x <= indicator.right() && x < shot.width(); ++x)
            contrast = std::max(contrast, std::abs(ThemeLookLuma(shot.pixel(x, y)) - surface));
    return contrast;
}

// Styled and laid out at its own size; shown where the screen may be shown on its own.
std::unique_ptr<QWidget> Laid(std::unique_ptr<QWidget> screen, bool shown)
{
    if (shown) {
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        return screen;
    }
    screen->ensurePolished();
    screen->resize(screen->sizeHint().expandedTo(screen->size()));
    if (screen->layout())
        screen->layout()->activate();
    // Parents come before their children here, so each layout works in its widget's final place.
    for (QWidget* child : screen->findChildren<QWidget*>())
        if (child->layout())
            child->layout()->activate();
    QApplication::processEvents();
    return screen;
}

class ThemeLook : public testing::TestWithParam<Screen> {
protected:
    static void SetUpTestSuite() { ::Tavrin::Test::ApplyDarkTheme(); }
    static void TearDownTestSuite() { ::Tavrin::Test::ClearTheme(); }
};

TEST_P(ThemeLook, EveryCheckBoxAndRadioButtonShowsItsBoxInEveryState)
{
    const std::unique_ptr<QWidget> screen = Laid(GetParam().make(), GetParam().shown);
    const QList<QAbstractButton*> buttons = screen->findChildren<QAbstractButton*>();
    int seen = 0;
    for (QAbstractButton* button : buttons) {
        if ((!qobject_cast<QCheckBox*>(button) && !qobject_cast<QRadioButton*>(button)) || !button->isVisibleTo(screen.get()))
            continue;
        ++seen;
        // A lone radio button cannot be unchecked by the program while its group holds it.
        button->setAutoExclusive(false);
        for (const IndicatorState& state : {IndicatorState{"unchecked", false, true, false},
                                            IndicatorState{"checked", true, true, false},
                                            IndicatorState{"hovered", false, true, true},
                                            IndicatorState{"checked and hovered", true, true, true},
                                            IndicatorState{"disabled", false, false, false},
                                            IndicatorState{"checked and disabled", true, false, false}})
            EXPECT_GE(IndicatorContrast(*button, state), 40)
                << button->objectName().toStdString() << " " << state.name;
    }
    EXPECT_EQ(seen > 0, GetParam().hasBoxes);
}

TEST_P(ThemeLook, HelpButtonsAreSmallIcons)
{
    const std::unique_ptr<QWidget> screen = Laid(GetParam().make(), GetParam().shown);
    for (const QAbstractButton* button : screen->findChildren<QAbstractButton*>()) {
        if (button->property("styleHint").toString() != QLatin1String("helpButton"))
            continue;
        EXPECT_LE(button->width(), 24) << button->objectName().toStdString();
        EXPECT_LE(button->height(), 24) << button->objectName().toStdString();
        EXPECT_TRUE(button->text().isEmpty()) << button->objectName().toStdString();
    }
}

// Labels that show less than their text at the screen's own size: a line wider than the
// label, or wrapped lines taller than it.
QStringList ClippedLabels(const QWidget& screen)
{
    QStringList clipped;
    for (const QLabel* label : screen.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&screen) || label->text().isEmpty())
            continue;
        const bool cut = label->wordWrap() ? label->heightForWidth(label->width()) > label->height()
                                           : label->minimumSizeHint().width() > label->width() ||
                                                 label->fontMetrics().height() > label->contentsRect().height();
        if (cut)
            clipped << label->objectName() + QLatin1String(": ") + label->text();
    }
    return clipped;
}

TEST_P(ThemeLook, NoTextIsCutAtTheScreensOwnSize)
{
    const std::unique_ptr<QWidget> screen = Laid(GetParam().make(), GetParam().shown);
    EXPECT_TRUE(ClippedLabels(*screen).isEmpty()) << ClippedLabels(*screen).join(QLatin1String("; ")).toStdString();
}

// The editor's open tab looks other than the rest, whatever else the bar shows.
TEST(ThemeLookTabs, TheEditorsOpenTabStandsOut)
{
    ::Tavrin::Test::ApplyDarkTheme();
    EffectsToolBar bar;
    bar.setObjectName("effectsToolBar");
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    bar.ActivateEffect(GUI_EFFECT_TRIM);
    QApplication::processEvents();
    const QImage open = bar.GetButton(GUI_EFFECT_TRIM)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage closed = bar.GetButton(GUI_EFFECT_CROP)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ::Tavrin::Test::ClearTheme();
    ASSERT_FALSE(open.isNull());
    // The frame and the face, away from the texts.
    int differs = 0;
    for (const QPoint at : {QPoint(open.width() / 2, 0), QPoint(2, open.height() / 2), QPoint(3, 3)})
        differs += std::abs(ThemeLookLuma(open.pixel(at)) - ThemeLookLuma(closed.pixel(at))) > 10 ? 1 : 0;
    EXPECT_GE(differs, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Dark, ThemeLook,
    testing::Values(Screen{"CloseDialog", [] { return std::unique_ptr<QWidget>(new CloseConformationDialog); }},
                    Screen{"WatchFolderDialog", [] { return std::unique_ptr<QWidget>(new WatchFolderSettingsDialog(nullptr)); }},
                    Screen{"AdjustAudioPage", [] { return std::unique_ptr<QWidget>(new AdjustAudioSettingsWidget); }},
                    Screen{"AdjustVideoPage", [] { return std::unique_ptr<QWidget>(new AdjustVideoSettingsWidget); }},
                    Screen{"ApplyQuestion", [] { return std::unique_ptr<QWidget>(new ApplyEffectsDialog); }},
                    Screen{"PopUpHint", [] { return std::unique_ptr<QWidget>(new ToolTipWidget(nullptr, true)); }},
                    Screen{"UpscalingWindow", [] { return std::unique_ptr<QWidget>(new Converter::AIUpscaling::Details::AIUpscalingWindow); }, true, false}),
    [](const testing::TestParamInfo<Screen>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace Tavrin
namespace Tavrin {
namespace {

// Without a window frame the close question still reads as a panel over the main window: its
// surface is not the window's background, and it has an edge.
TEST(CloseQuestionLook, IsARaisedPanelWithAnEdge)
{
    ::Tavrin::Test::ApplyDarkTheme();
    CloseConformationDialog dialog;
    dialog.ensurePolished();
    const QImage shot = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ::Tavrin::Test::ClearTheme();
    const QRgb windowBackground = qRgb(0x12, 0x13, 0x16);
    const QRgb surface = shot.pixel(shot.width() / 2, 4);  // above the choices
    const QRgb edge = shot.pixel(shot.width() / 2, 0);
    EXPECT_GT(std::abs(ThemeLookLuma(surface) - ThemeLookLuma(windowBackground)), 8) << std::hex << surface;
    EXPECT_GT(std::abs(ThemeLookLuma(edge) - ThemeLookLuma(surface)), 4) << std::hex << edge;
}

}  // namespace
}  // namespace Tavrin
