// Writes pictures of the presets panel filled from the shipped catalogue, with the dark
// theme's panel style sheet: each page, a group pop-up and the search list.
// Usage: PresetsPanelScreenshot <output folder>
#include "App/Settings/IniSettingsStore.h"
#include "Core/ioPath.h"
#include "src/Applications/Ostrane/Presets/PresetsController.h"
#include "src/Applications/Ostrane/Presets/PresetsFiller.h"
#include "src/Applications/Ostrane/Presets/PresetsWidget.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <glog/logging.h>

using namespace Tavrin;

// Sets up the panel and controller on throwaway settings, then walks the panel through its views
// and saves a grab of each into the output folder. The exit code is 2 for a wrong number of
// arguments, 1 if the window never gets exposed, and 0 at the end.
int main(int argc, char** argv)
{
    google::InitGoogleLogging(argv[0]);
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir dir;
    QString style;
    // The base sheet comes first, because between rules of equal specificity the later one wins
    // and the panel's own rules should prevail. A sheet that cannot be opened is left out and the
    // run continues.
    for (const char* module : {"Ostrane_ThemeBase", "Ostrane_MainForm_PresetsWidget"}) {
        QFile file(QStringLiteral(TRANSVELOR_SOURCE_ROOT "/resources/themes/Dark/%1.qss").arg(QLatin1String(module)));
        if (file.open(QIODevice::ReadOnly))
            style += QString::fromUtf8(file.readAll());
    }
    app.setStyleSheet(style);

    auto settings = std::make_shared<App::IniSettingsStore>(dir.filePath(QStringLiteral("settings.ini")));
    PresetsWidget panel;
    panel.setObjectName(QStringLiteral("presetsPanel"));
    panel.resize(1100, 201);
    PresetsController::Options options;
    options.settings = settings;
    const ioPath presets = ioPath::from(QStringLiteral(TRANSVELOR_SOURCE_ROOT "/resources/presets"));
    options.files = {presets / "Presets.json", ioPath::from(dir.filePath(QStringLiteral("User.json"))), presets / "PresetsOrder.json"};
    options.makeFiller = [settings](ClientAPI::PresetStoragePtr store) {
        return std::make_unique<PresetsFiller>(std::move(store), settings);
    };
    // Declared after the panel it points to, so it is destroyed before it.
    PresetsController controller(&panel, nullptr, options);
    controller.LoadLastUsedPreset();
    panel.show();
    if (!QTest::qWaitForWindowExposed(&panel))
        return 1;

    const char* names[] = {"popular", "devices", "video", "audio", "images"};
    // The loop index is passed as the tab's group number, so the names must stay in the order of
    // those numbers.
    for (int page = 0; page < 5; ++page) {
        panel.OnTabGroupClicked(page);
        // Lets pending layout and paint work finish, otherwise the grab could still show the
        // previous state.
        QApplication::processEvents();
        panel.grab().save(out.filePath(QStringLiteral("presets-%1.png").arg(QLatin1String(names[page]))));
    }
    panel.OnTabGroupClicked(TypeVideo);
    QListWidget* video = panel.GetListWidgetByGroup(TypeVideo);
    panel.OnGroupItemActivated(video->item(0));
    QApplication::processEvents();
    // The pop-up and the search list are grabbed as widgets of their own, not as part of a picture
    // of the panel.
    panel.GetGroupPopupList()->grab().save(out.filePath(QStringLiteral("presets-popup.png")));
    panel.OnGroupItemActivated(video->item(0));

    panel.findChild<QLineEdit*>(QStringLiteral("search"))->setText(QStringLiteral("mp4"));
    panel.OnSearchButtonClicked();
    QApplication::processEvents();
    panel.GetSearchList()->grab().save(out.filePath(QStringLiteral("presets-search.png")));
    return 0;
}
