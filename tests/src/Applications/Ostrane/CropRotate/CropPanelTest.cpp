// The crop panel with its two presenters, as the editor builds them: the "Original" button,
// preset checks, the orientation switch, the proportions box and the resolution line.
#include "src/Applications/Ostrane/Features/Crop/Adapters/CropPanelPresenter.h"
#include "src/Applications/Ostrane/Features/Crop/Adapters/CropPresenter.h"
#include "src/Applications/Ostrane/Features/Crop/Details/CropPanel/CropPanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

namespace Tavrin::Test {
namespace {

using namespace Converter;
using Panel = Details::CropPanel;

// Records what the crop presenter reports to the use case. Ratios and keep flags are appended in
// call order, so comparing a whole vector checks the values and also that no report came twice.
// The overlay, cursor and geometry calls are ignored.
class Use : public UseCases::ICropPresenterObserver {
public:
    void OnNeedUpdateOverlay() override {}
    void OnAreaCursorChanged(Qt::CursorShape) override {}
    void OnSelectionFrameGeometryChanged(const QRectF&, double) override {}
    void OnAspectRatioChanged(double r) override { ratios.push_back(r); }
    void OnKeepProportionsAspectRatioChanged(bool k) override { keeps.push_back(k); }
    std::vector<double> ratios;
    std::vector<bool> keeps;
};

// Takes the place of the crop frame and keeps the last value it was given. The ratio and the keep
// flag are optionals, so a test can tell "never set" from a value that was set, including false.
class Area : public UseCases::ICropAreaPresenter {
public:
    void RegisterEventHandler(UseCases::ICropAreaPresenterObserver* o) override { observers.Add(o); }
    void UnregisterEventHandler(UseCases::ICropAreaPresenterObserver* o) override { observers.Remove(o); }
    void SetWorkRect(const QRectF& r) override { work = r; }
    void SetRelativeFrameInScene(const QRectF&) override {}
    void SetCropAreaEnabled(bool) override {}
    void SetAspectRatio(double r) override { ratio = r; }
    void SetKeepAspectRatio(bool k) override { keep = k; }
    // The tests call Execute on this list to act as the frame being dragged. That works because
    // the presenter registers itself here once it is given the area.
    Core::EventHandlerList<UseCases::ICropAreaPresenterObserver> observers;
    QRectF work;
    std::optional<double> ratio;
    std::optional<bool> keep;
};

class CropPanelTest : public testing::Test {
protected:
    // The observer and the area are connected before the test body runs, so the first click
    // already reaches both.
    void SetUp() override
    {
        m_presenter.RegisterEventHandler(&m_use);
        m_presenter.SetCropAreaPresenter(m_area);
    }
    // Undoes SetUp while the members still exist. m_use is declared after m_presenter and so is
    // destroyed before it; a raw pointer left registered would dangle in between.
    void TearDown() override
    {
        m_presenter.SetCropAreaPresenter(nullptr);
        m_presenter.UnregisterEventHandler(&m_use);
    }
    // Looks the button up for the orientation shown at the moment of the call, so a pointer taken
    // before a page turn may not be the button shown after it.
    QPushButton* Button(Panel::AspectType type) const { return m_panel.GetAspectButton(type, m_panel.GetFrameOrientation()); }
    // Counts the checked presets, and 0 means that no preset is chosen. The square preset has a
    // button on both pages and is asked for on each by name, while the others go through Button
    // and the current orientation.
    int Checked() const
    {
        int n = 0;
        for (auto type : {Panel::SixteenToNine, Panel::FourToThree, Panel::ThreeToTwo, Panel::NineToSixteen, Panel::ThreeToFour,
                          Panel::TwoToThree, Panel::AsOriginal})
            n += Button(type)->isChecked() ? 1 : 0;
        n += m_panel.GetAspectButton(Panel::OneToOne, Panel::Portrait)->isChecked() ? 1 : 0;
        n += m_panel.GetAspectButton(Panel::OneToOne, Panel::Landscape)->isChecked() ? 1 : 0;
        return n;
    }

    // Declared before the presenters that use it, so it is built first and destroyed last.
    Panel m_panel;
    // The panel is a plain member of the fixture, so the shared pointer gets a deleter that does
    // nothing; the default one would delete an object that was not allocated with new.
    std::shared_ptr<Adapters::CropPanelPresenter> m_panelPresenter =
        std::make_shared<Adapters::CropPanelPresenter>(std::shared_ptr<Adapters::ICropPanel>(&m_panel, [](auto*) {}));
    // The callable supplies a fixed window pixel ratio of 2, which makes the expected work
    // rectangle independent of the screen the test runs on.
    Adapters::CropPresenter m_presenter{m_panelPresenter, [] { return 2.0; }};
    std::shared_ptr<Area> m_area = std::make_shared<Area>();
    Use m_use;
};

// A source size and the exact button text it must give; the name becomes the suffix of the test
// name.
struct OriginalRow {
    const char* name;
    unsigned width, height;
    const char* text;
};

class OriginalButton : public CropPanelTest, public testing::WithParamInterface<OriginalRow> {};

TEST_P(OriginalButton, ShowsTheSourcesRatioOnlyForALandscapePreset)
{
    // The ratio must match a landscape preset: 1920/1080 is 16:9 and 640/480 is 4:3. 1920/1088 is
    // about 1.765 against 1.778 for 16:9, so a near miss gets the plain text, and so does
    // 1080x1920 although 9:16 is a preset too.
    m_presenter.UpdateOriginalAspectRatio({GetParam().width, GetParam().height});
    EXPECT_EQ(m_panel.GetAspectButton(Panel::AsOriginal)->text(), QString::fromLatin1(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Sources, OriginalButton,
                         testing::Values(OriginalRow{"FullHd", 1920, 1080, "Original (16:9)"}, OriginalRow{"Vga", 640, 480, "Original (4:3)"},
                                         OriginalRow{"Portrait", 1080, 1920, "Original"}, OriginalRow{"NotQuite", 1920, 1088, "Original"}),
                         [](const testing::TestParamInfo<OriginalRow>& row) { return row.param.name; });

TEST_F(CropPanelTest, APresetClickSendsItsRatioToTheFrameAndTheUseCase)
{
    QTest::mouseClick(Button(Panel::FourToThree), Qt::LeftButton);
    // Stops the test here if no ratio arrived, because the next line dereferences the optional.
    ASSERT_TRUE(m_area->ratio);
    EXPECT_DOUBLE_EQ(*m_area->ratio, 4.0 / 3.0);
    EXPECT_EQ(m_use.ratios, std::vector<double>{4.0 / 3.0});
    EXPECT_TRUE(Button(Panel::FourToThree)->isChecked());
}

TEST_F(CropPanelTest, OriginalIsTheSourcesRatioOrOneBeforeThereIsASource)
{
    // No source size has been given yet, so the ratio falls back to 1.0. The second click, after
    // the size is known, must report again although the same button was clicked before.
    QTest::mouseClick(m_panel.GetAspectButton(Panel::AsOriginal), Qt::LeftButton);
    m_presenter.UpdateOriginalAspectRatio({1920, 1080});
    QTest::mouseClick(m_panel.GetAspectButton(Panel::AsOriginal), Qt::LeftButton);
    EXPECT_EQ(m_use.ratios, (std::vector<double>{1.0, 1920.0 / 1080.0}));
}

TEST_F(CropPanelTest, TheFrameAspectChecksThePresetOfThePageShown)
{
    // The panel starts on the landscape page, so the square button of that page is the one
    // checked.
    m_presenter.SetAspectRatio(1.0);
    EXPECT_TRUE(m_panel.GetAspectButton(Panel::OneToOne, Panel::Landscape)->isChecked());
    // 720x1280 is taller than wide and brings up the portrait page. The ratio is then set again,
    // and the check must land on the square button of the page now shown.
    m_panelPresenter->UpdateFrameOrientation({720, 1280});
    m_presenter.SetAspectRatio(1.0);
    EXPECT_TRUE(m_panel.GetAspectButton(Panel::OneToOne, Panel::Portrait)->isChecked());
    // 1.7 lies between 3:2 (1.5) and 16:9 (about 1.778). A ratio that matches nothing must also
    // clear the check left by the previous one.
    m_presenter.SetAspectRatio(1.7);  // no preset's ratio
    EXPECT_EQ(Checked(), 0);
}

TEST_F(CropPanelTest, TheOrientationSwitchTurnsTheRatioAndThePage)
{
    QTest::mouseClick(Button(Panel::FourToThree), Qt::LeftButton);
    ASSERT_EQ(m_panel.GetFrameOrientation(), Panel::Landscape);
    // Switching the orientation inverts the ratio in force: 4/3 becomes 3/4, and both the frame
    // and the use case hear of it.
    QTest::mouseClick(m_panel.GetFrameOrientationButton(), Qt::LeftButton);
    EXPECT_EQ(m_panel.GetFrameOrientation(), Panel::Portrait);
    EXPECT_DOUBLE_EQ(*m_area->ratio, 3.0 / 4.0);
    // The last entry is compared, since the preset click has already put 4/3 into the list.
    EXPECT_DOUBLE_EQ(m_use.ratios.back(), 3.0 / 4.0);
}

TEST_F(CropPanelTest, WithoutARatioTheOrientationSwitchOnlyTurnsThePage)
{
    // No preset was clicked, so there is no ratio to invert. The page turns, but neither the use
    // case nor the frame is sent anything.
    QTest::mouseClick(m_panel.GetFrameOrientationButton(), Qt::LeftButton);
    EXPECT_EQ(m_panel.GetFrameOrientation(), Panel::Portrait);
    EXPECT_TRUE(m_use.ratios.empty());
    EXPECT_FALSE(m_area->ratio);
}

TEST_F(CropPanelTest, AFreeResizeClearsThePresetUnlessProportionsAreKept)
{
    m_presenter.SetKeepAspectRatio(true);
    QTest::mouseClick(Button(Panel::SixteenToNine), Qt::LeftButton);
    // Acts as a drag of a frame handle. With proportions kept the drag cannot change the ratio, so
    // the preset still describes the frame and stays checked.
    m_area->observers.Execute(&UseCases::ICropAreaPresenterObserver::OnHandleResizing);
    EXPECT_TRUE(Button(Panel::SixteenToNine)->isChecked());
    // The click unticks the box, and the same drag event now has to clear the preset.
    m_panel.GetKeepAspectRatioCheckBox()->click();
    m_area->observers.Execute(&UseCases::ICropAreaPresenterObserver::OnHandleResizing);
    EXPECT_EQ(Checked(), 0);
}

TEST_F(CropPanelTest, TheBoxSetFromCodeIsReportedLikeAClick)
{
    m_presenter.SetKeepAspectRatio(true);
    EXPECT_TRUE(m_panel.GetKeepAspectRatioCheckBox()->isChecked());
    EXPECT_EQ(m_use.keeps, std::vector<bool>{true});
    // An empty optional equals neither true nor false, so this comparison and the one after the
    // click also prove that the frame was told.
    EXPECT_EQ(m_area->keep, true);
    m_panel.GetKeepAspectRatioCheckBox()->click();
    EXPECT_EQ(m_use.keeps, (std::vector<bool>{true, false}));
    EXPECT_EQ(m_area->keep, false);
}

TEST_F(CropPanelTest, TheResolutionLineAndTheWorkRectInLogicalPixels)
{
    m_presenter.UpdateResolutionSize({1280, 720});
    EXPECT_EQ(m_panel.GetResolutionSizeLabel()->text(), "1280 x 720");
    // The position is divided by the pixel ratio as well as the size: (20, 10, 1280, 720) / 2 =
    // (10, 5, 640, 360). The resolution line above is not divided and keeps the numbers it was
    // given.
    m_presenter.SetWorkRect(QRectF(20, 10, 1280, 720));
    EXPECT_EQ(m_area->work, QRectF(10, 5, 640, 360));  // the window's own ratio of 2
}

}  // namespace
}  // namespace Tavrin::Test
