// The dialog under the Dark theme, one picture per page (and the acceleration rows, which
// the dialog keeps hidden), with checks that nothing is left unstyled or cut.
#include "App/LookAndFeel/LookAndFeelManager.h"
#include "Core/AppLocations.h"
#include "Shared/ImplNames.h"
#include "src/Applications/Ostrane/Application/LookAndFeelSetup.h"
#include "src/Applications/Ostrane/SettingsDialog.h"
#include "tests/src/Applications/Ostrane/Preferences/PreferencesFixture.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace Tavrin {
namespace {

class PreferencesScreenshot : public testing::Test {
protected:
    void SetUp() override
    {
        App::LookAndFeelManager lookAndFeel(Core::AppLocations::GetLocations().GetBaseFolder(), "ThemeName",
                                            LookAndFeelModules(), {});
        lookAndFeel.ApplyLocaleAndTheme("unknown", "Dark");
        qApp->setStyleSheet(QString::fromLatin1(lookAndFeel.GetStyleSheet().c_str()));
        QDir().mkpath(TRANSVELOR_SCREENSHOT_DIR);
    }
    void TearDown() override { qApp->setStyleSheet(QString()); }

    // Labels that show less than their text: one line too narrow, or wrapped text too tall.
    static QStringList Clipped(const QWidget& page)
    {
        QStringList clipped;
        for (const QLabel* label : page.findChildren<QLabel*>()) {
            if (!label->isVisibleTo(&page) || label->text().isEmpty() || label->textFormat() == Qt::RichText)
                continue;
            const QRect room = label->contentsRect();
            const bool cut = label->wordWrap() ? label->heightForWidth(label->width()) > label->height()
                                               : label->sizeHint().width() > label->width() ||
                                                     label->fontMetrics().height() > room.height();
            if (cut)
                clipped << label->objectName();
        }
        return clipped;
    }

    void Shoot(SettingsDialog& dialog, const QString& name)
    {
        QApplication::processEvents();
        // The offscreen screen is 600 pixels high and adjustSize keeps a window within two
        // thirds of it; a desktop screen has room for the size the dialog asks for.
        dialog.resize(dialog.sizeHint());
        QApplication::processEvents();
        const QImage shot = dialog.grab().toImage();
        ASSERT_TRUE(shot.save(QString(TRANSVELOR_SCREENSHOT_DIR) + "/preferences-" + name + ".png"));
        EXPECT_EQ(shot.pixelColor(4, 4), QColor("#222532")) << name.toStdString();
        QWidget* page = dialog.findChild<QTabWidget*>("tabWidget")->currentWidget();
        const QImage pageShot = page->grab().toImage();
        EXPECT_EQ(pageShot.pixelColor(pageShot.width() - 2, pageShot.height() - 2), QColor("#222532"))
            << name.toStdString();
        EXPECT_TRUE(Clipped(*page).isEmpty()) << name.toStdString() << ": " << Clipped(*page).join(", ").toStdString();
    }

    Tavrin::Test::DialogWorld world;
};

TEST_F(PreferencesScreenshot, EveryPageUnderTheDarkTheme)
{
    namespace Names = Proc::ImplNames;
    for (const char* impl : {Names::NVENC, Names::INTEL_MEDIA_HW, Names::INTEL_MEDIA_SW, Names::AMF})
        world.codecs->encoders[impl] = {"h264"};
    world.codecs->present = {Names::NVENC, Names::INTEL_MEDIA_HW, Names::INTEL_MEDIA_SW, Names::AMF};
    world.encoder->disabled = {{"h264", Names::AMF}};
    world.launches = 10;
    SettingsDialog dialog(nullptr, world.Services());
    dialog.UpdateSettings(SettingsDialog::General);
    dialog.show();
    Shoot(dialog, "general");
    dialog.UpdateSettings(SettingsDialog::Convert);
    Shoot(dialog, "convert");
    dialog.UpdateSettings(SettingsDialog::Acceleration);
    Shoot(dialog, "acceleration");
    dialog.findChild<QWidget*>("accelerationWidget")->show();
    dialog.adjustSize();
    Shoot(dialog, "acceleration-rows");
}

}  // namespace
}  // namespace Tavrin
