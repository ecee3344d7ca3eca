// The bar that shows a preset entry: only entries with a preset id, its texts again after
// a language change, and setters that leave the remembered entry alone.
#include "src/Applications/Ostrane/BottomPresetWidget.h"
#include "src/Applications/Ostrane/Presets/IPresetsWidget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QListWidgetItem>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

// With withId false only the id role is left out and the name, format, resolution and codec roles
// stay filled, so an empty bar can only come from the missing id.
std::unique_ptr<QListWidgetItem> Entry(bool withId)
{
    auto item = std::make_unique<QListWidgetItem>();
    if (withId)
        item->setData(IPresetsWidget::PresetIdRole, QStringLiteral("mp4-h264"));
    item->setData(IPresetsWidget::PresetNameRole, QStringLiteral("MP4 H.264"));
    item->setData(IPresetsWidget::FormatNameRole, QStringLiteral("MP4"));
    item->setData(IPresetsWidget::ResolutionRole, QStringLiteral("1280x720"));
    item->setData(IPresetsWidget::VideoCodecRole, QStringLiteral("H.264"));
    item->setData(IPresetsWidget::AudioCodecRole, QStringLiteral("AAC"));
    return item;
}

// The five texts come in the order that the expected lists below use.
QStringList Texts(const BottomPresetWidget& bar)
{
    const auto& ui = bar.GetUi();
    return {ui.presetNameLabel->text(), ui.formatLabel->text(), ui.resolutionLabel->text(),
            ui.videoCodecLabel->text(), ui.audioCodecLabel->text()};
}

void ChangeLanguage(BottomPresetWidget& bar)
{
    // sendEvent runs the handler before it returns and leaves ownership with the caller, so a
    // stack event is enough and the labels can be read at once.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&bar, &change);
}

TEST(BottomPresetWidget, ShowsOnlyEntriesWithAPresetIdAndRefillsThemAfterALanguageChange)
{
    BottomPresetWidget bar;
    const QStringList empty{"", "", "", "", ""};
    const auto header = Entry(false);
    bar.SetCurrentPresetWidget(header.get());
    EXPECT_EQ(Texts(bar), empty) << "a group header is ignored";
    ChangeLanguage(bar);
    EXPECT_EQ(Texts(bar), empty) << "no entry shown, nothing comes back";

    const auto preset = Entry(true);
    bar.SetCurrentPresetWidget(preset.get());
    const QStringList shown{"MP4 H.264", "MP4", "1280x720", "H.264", "AAC"};
    EXPECT_EQ(Texts(bar), shown);
    // Passing a header after a preset must not clear the bar or replace the remembered entry.
    bar.SetCurrentPresetWidget(header.get());
    EXPECT_EQ(Texts(bar), shown);

    // The setter writes the label only. The language change then refills it from the remembered
    // entry, so "MP4 H.264" returns in place of the manual text.
    bar.SetPresetName("Changed by hand");
    EXPECT_EQ(bar.GetUi().presetNameLabel->text(), "Changed by hand");
    ChangeLanguage(bar);
    EXPECT_EQ(Texts(bar), shown) << "the entry, not the setter, comes back";
    EXPECT_EQ(bar.GetUi().customizeButton->text(), "Customize");
}

TEST(BottomPresetWidget, CustomizeAsksForThePresetsSettings)
{
    BottomPresetWidget bar;
    QSignalSpy asked(&bar, &BottomPresetWidget::SettingsButtonClicked);
    // click() emits in the same call, so the count is ready without running the event loop.
    bar.GetUi().customizeButton->click();
    EXPECT_EQ(asked.count(), 1);
}

}  // namespace
}  // namespace Tavrin::Test
