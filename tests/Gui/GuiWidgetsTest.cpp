/*
 * Checks the small widgets and style helpers the windows are built from: labels and buttons that
 * shorten their text to the width they get, a button that opens a popup, and functions that wrap,
 * round or restyle a widget. The shortening widgets keep the full text apart from the text shown,
 * and a resize works out the shown text again. Several tests therefore show a widget before
 * resizing it, because Qt holds back the resize event of a hidden widget until it is shown.
 */
#include "Gui/ComboBoxButton.h"
#include "Gui/DropDownButton.h"
#include "Gui/ExtendedLabel.h"
#include "Gui/IconButton.h"
#include "Gui/MFrame.h"
#include "Gui/StyleHelpers.h"
#include "Gui/TailDotsLabel.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Tavrin;

TEST(ExtendedLabel, KeepsTheWholeTextAndShowsItShortened)
{
    Gui::ExtendedLabel label;
    label.SetElideMode(Gui::ExtendedLabel::ElideMiddle);
    label.SetOriginalText(QStringLiteral("a very long file name that cannot fit.mp4"));
    label.show();
    label.resize(60, 20);
    EXPECT_EQ(label.GetOriginalText(), QStringLiteral("a very long file name that cannot fit.mp4"));
    EXPECT_NE(label.text(), label.GetOriginalText());
    // U+2026 is the single ellipsis character, not three dots.
    EXPECT_TRUE(label.text().contains(QChar(0x2026)));
    // The tooltip carries the full text only while the label is shortened; once the label is wide
    // enough, the tooltip is emptied.
    EXPECT_EQ(label.toolTip(), label.GetOriginalText());
    label.resize(2000, 20);
    EXPECT_EQ(label.text(), label.GetOriginalText());
    EXPECT_TRUE(label.toolTip().isEmpty());
}

TEST(ExtendedLabel, ShowsMarkupAsPlainText)
{
    Gui::ExtendedLabel label;
    label.SetOriginalText(QStringLiteral("<b>bold</b>.mp4"));
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
}

TEST(ExtendedLabel, ClickEmitsClicked)
{
    Gui::ExtendedLabel label;
    label.resize(50, 20);
    QSignalSpy clicked(&label, &Gui::ExtendedLabel::clicked);
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

TEST(TailDotsLabel, CutsAtTheEnd)
{
    GUI::TailDotsLabel label;
    label.SetOriginalText(QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    label.show();
    label.resize(50, 20);
    // The ellipsis stands at the end and the start of the text survives, unlike the middle cut
    // tested for ExtendedLabel.
    EXPECT_TRUE(label.text().endsWith(QChar(0x2026)));
    EXPECT_TRUE(label.text().startsWith(QLatin1Char('a')));
}

TEST(DropDownButton, AsksForThePopupOnlyWhileItIsClosed)
{
    QWidget window;
    auto* button = new GUI::DropDownButton(&window);
    window.show();
    QSignalSpy requested(button, &GUI::DropDownButton::DropDownRequested);
    QWidget popup(nullptr, Qt::Popup);
    popup.resize(40, 30);
    // The button only asks; its owner opens the popup in answer to the signal. Connecting it this
    // way makes the second click find the popup shown, so no second request follows.
    QObject::connect(button, &GUI::DropDownButton::DropDownRequested, [&] { button->ShowDropDown(&popup, false); });

    button->click();
    EXPECT_EQ(requested.count(), 1);
    EXPECT_TRUE(button->IsDropDownShown());
    EXPECT_TRUE(button->property("dropDownShown").toBool());
    button->click();
    EXPECT_EQ(requested.count(), 1);
    // The button is told directly that the popup has closed, which resets the property; the popup
    // itself is hidden only at the end of the test.
    button->OnHideDropDown();
    EXPECT_FALSE(button->property("dropDownShown").toBool());
    popup.hide();
}

TEST(DropDownButton, PlacesThePopupBelowWithTheOffset)
{
    QWidget window;
    auto* button = new GUI::DropDownButton(&window);
    button->setGeometry(10, 10, 80, 24);
    window.resize(200, 200);
    window.show();
    QWidget popup(nullptr, Qt::Popup);
    popup.setFixedSize(50, 30);
    button->SetDropDownDefaultOffset(QSize(1, 4));
    button->ShowDropDown(&popup, false);
    // The left-aligned position serves as the reference for the right-aligned one. Comparing the
    // two keeps the test independent of where the window lies on the screen.
    const QPoint below = popup.pos();
    button->ShowDropDown(&popup, true);
    // Right-aligned: moved by the width difference, same height.
    EXPECT_NEAR(popup.pos().x() - below.x(), 80 - 50, 2);
    EXPECT_GT(popup.pos().y(), button->mapToGlobal(QPoint(0, 0)).y());
    popup.hide();
}

TEST(DropDownButton, APositionerReplacesThePlacement)
{
    GUI::DropDownButton button;
    QWidget popup(nullptr, Qt::Popup);
    bool positioned = false;
    // With a positioner set, placing the popup is left to the callback, but ShowDropDown still
    // makes the popup visible.
    button.SetPositioner([&](QWidget*) { positioned = true; });
    button.ShowDropDown(&popup, false);
    EXPECT_TRUE(positioned);
    EXPECT_TRUE(popup.isVisible());
    popup.hide();
}

TEST(ComboBoxButton, ShowsItsTextBeforeTheArrow)
{
    GUI::ComboBoxButton button;
    button.SetButtonText(QStringLiteral("English"));
    EXPECT_EQ(button.GetButtonText(), QStringLiteral("English"));
    // The right-to-left direction puts the icon on the right of the text, where the arrow belongs.
    EXPECT_EQ(button.layoutDirection(), Qt::RightToLeft);
}

TEST(ComboBoxButton, ANarrowButtonShortensItsText)
{
    GUI::ComboBoxButton button;
    button.SetButtonText(QStringLiteral("(2) English AAC 128 Kbps stereo, German AAC 128 Kbps stereo"));
    button.show();
    // At its size hint the button has room for the whole text, so the shown and the stored text
    // agree.
    button.resize(button.sizeHint());
    EXPECT_EQ(button.text(), button.GetButtonText());
    button.resize(button.minimumSizeHint().width() + 40, button.height());
    EXPECT_NE(button.text(), button.GetButtonText());
    EXPECT_TRUE(button.text().endsWith(QChar(0x2026)));
    // The minimum hint has to be below the full hint, or a layout could not make the button narrow
    // enough to shorten its text.
    EXPECT_LT(button.minimumSizeHint().width(), button.sizeHint().width());
}

TEST(IconButton, KeepsItsAlignment)
{
    GUI::IconButton button;
    button.SetButtonText(QStringLiteral("Edit"));
    button.SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(button.GetAlignment(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(button.text(), QStringLiteral("Edit"));
}

TEST(StyleHelpers, TableCellHoldsTheWidgetUnderItsName)
{
    QWidget parent;
    auto* inner = new QWidget(&parent);
    // The cell takes the widget's place: parent > inner becomes parent > cell > inner, so the cell
    // ends up under the widget's former parent.
    auto* cell = GUI::CreateTableCell(inner, QStringLiteral("statusWidgetCell"));
    EXPECT_EQ(cell->objectName(), QStringLiteral("statusWidgetCell"));
    EXPECT_EQ(inner->parentWidget(), cell);
    EXPECT_EQ(cell->parentWidget(), &parent);
}

TEST(StyleHelpers, RoundedCornersClipThePopup)
{
    QWidget popup(nullptr, Qt::Popup);
    popup.resize(100, 60);
    GUI::SetRoundedProperty(&popup);
    GUI::RoundWidgetCorners(&popup, 8);
    EXPECT_TRUE(popup.property("rounded").toBool());
    // The corner pixel lies outside the arc of radius 8 and is cut off, while the middle of the
    // popup stays in the mask.
    EXPECT_FALSE(popup.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(popup.mask().contains(QPoint(50, 30)));
    popup.show();
    popup.resize(200, 60);
    // x = 150 lies beyond the old width of 100, so the point is in the mask only if the mask
    // followed the resize.
    EXPECT_TRUE(popup.mask().contains(QPoint(150, 30)));
    popup.hide();
}

TEST(StyleHelpers, RepolishPicksUpAChangedProperty)
{
    QWidget window;
    window.setStyleSheet(QStringLiteral("QFrame[styleHint=\"on\"] { background-color: #94A6FF; }"));
    auto* frame = new GUI::MFrame(&window, QStringLiteral("f"));
    frame->setAutoFillBackground(true);
    frame->resize(10, 10);
    window.show();
    const QColor before = frame->grab().toImage().pixelColor(5, 5);
    frame->setProperty("styleHint", QStringLiteral("on"));
    // Qt does not match style sheet rules again when a dynamic property changes, so without the
    // repolish the frame would keep its old colour.
    GUI::RepolishStyle(frame, false);
    EXPECT_NE(frame->grab().toImage().pixelColor(5, 5), before);
    EXPECT_EQ(frame->grab().toImage().pixelColor(5, 5), QColor("#94A6FF"));
}
