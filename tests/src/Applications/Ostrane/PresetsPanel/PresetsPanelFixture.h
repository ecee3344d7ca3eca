/*
 * Gives each test a panel environment of its own: settings and user presets go to a temporary
 * folder, while the standard presets and their order are read from the source tree. Tests that
 * need only data call LoadStore; those that need the window call GivenPanelWithController, which
 * must come before Store or Page. The static helpers then find items and send them mouse or
 * context menu events. A derived SetUp has to call this one first, because the settings object is
 * created there.
 */
#pragma once
// The presets panel over the shipped catalogue: a real store, the real controller and
// filler, settings in a temporary folder.
#include "App/Settings/IniSettingsStore.h"
#include "ClientAPI/PresetOrderer.h"
#include "ClientAPI/PresetStorage.h"
#include "Conf/Preset.h"
#include "Core/Property.h"
#include "src/Applications/Ostrane/Presets/PresetsController.h"
#include "src/Applications/Ostrane/Presets/PresetsFiller.h"
#include "src/Applications/Ostrane/Presets/PresetsWidget.h"

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Lets the pointer travel in a QVariant, which QSignalSpy needs to record signal arguments of this
// type. The macro has to stand at global scope, outside the namespace below.
Q_DECLARE_METATYPE(QListWidgetItem*)

namespace Tavrin::Testing {

// TRANSVELOR_SOURCE_ROOT must be defined by the build as a string literal, since QStringLiteral
// works on it at compile time.
inline ioPath SourceRoot() { return ioPath::from(QStringLiteral(TRANSVELOR_SOURCE_ROOT)); }

class PresetsPanelFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        qRegisterMetaType<QListWidgetItem*>();
        ASSERT_TRUE(m_dir.isValid());
        m_settings = std::make_shared<App::IniSettingsStore>(m_dir.filePath(QStringLiteral("settings.ini")));
    }

    void TearDown() override
    {
        // The controller was given a raw pointer to the panel, so it has to go first.
        m_controller.reset();
        m_panel.reset();
    }

    PresetsController::PresetFiles Files() const
    {
        const ioPath presets = SourceRoot() / "resources" / "presets";
        // The user file does not exist when a test starts, so a store loaded then has no user
        // presets.
        return {presets / "Presets.json", ioPath::from(m_dir.filePath(QStringLiteral("UserPresets.json"))),
                presets / "PresetsOrder.json"};
    }

    ClientAPI::PresetStoragePtr LoadStore() const
    {
        const PresetsController::PresetFiles files = Files();
        auto store = ClientAPI::PresetStorage::Create();
        store->SetPresetOrderer(ClientAPI::PresetOrderer::Create(files.order));
        store->LoadPresets(files.standard, files.user);
        return store;
    }

    // The panel as the main window holds it, filled by the controller; the start preset is current.
    void GivenPanelWithController(QSize size = {1000, 201})
    {
        m_panel = std::make_unique<PresetsWidget>();
        m_panel->resize(size);
        PresetsController::Options options;
        options.settings = m_settings;
        options.files = Files();
        // A local copy for the lambda to capture by value: the factory then shares ownership of
        // the settings and does not depend on the fixture's this pointer.
        auto settings = m_settings;
        options.makeFiller = [settings](ClientAPI::PresetStoragePtr store) {
            return std::make_unique<PresetsFiller>(std::move(store), settings);
        };
        m_controller = std::make_unique<PresetsController>(m_panel.get(), nullptr, std::move(options));
        m_controller->LoadLastUsedPreset();
        m_panel->show();
        // Clicks and geometry checks need a window that is really on screen, with its layout done.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_panel.get()));
    }

    ClientAPI::PresetStoragePtr Store() const { return m_controller->GetPresetStorage(); }

    // A user preset made from a stored one, as the preset editor hands it to the store (the
    // stored preset's id becomes its made-from id).
    Conf::IPresetPtr AddUserPreset(const ClientAPI::PresetStoragePtr& store, const std::string& baseId,
                                   const std::string& name) const
    {
        Core::Property root = store->GetPreset(baseId)->GetRoot();
        root.SetChildT(Conf::IPreset::KEY_NAME, name);
        return store->AddPreset(Conf::Preset::Create(root));
    }

    QListWidget* Page(PresetGroupType group) const { return m_panel->GetListWidgetByGroup(group); }

    // Compares the role's value as a string and returns the first match, or null when no row has
    // it.
    static QListWidgetItem* ItemWith(QListWidget* list, int role, const QString& value)
    {
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->data(role).toString() == value)
                return list->item(row);
        }
        return nullptr;
    }

    static void Click(QListWidget* list, QListWidgetItem* item)
    {
        ASSERT_NE(item, nullptr);
        // visualItemRect is in viewport coordinates, so an item scrolled out of view would have
        // its centre outside the area that takes the click.
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }

    // Right-clicks the item and returns the texts of the menu's entries (enabled ones marked
    // with "+"), triggering the entry named `trigger` if there is one.
    static QStringList ContextMenuOf(QListWidget* list, QListWidgetItem* item, const QString& trigger = {})
    {
        QStringList entries;
        // Queued before the event is sent, so that it can fire from the menu's own event loop if
        // the menu blocks the sender. If no menu opens, the processEvents call below still runs it
        // while the captured locals exist.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                entries << (action->isEnabled() ? QStringLiteral("+") : QStringLiteral("-")) + action->text();
                if (action->text() == trigger)
                    chosen = action;
            }
            // The menu is closed first, so the chosen action runs with no pop-up open.
            menu->close();
            if (chosen)
                chosen->trigger();
        });
        const QPoint pos = list->visualItemRect(item).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, list->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(list->viewport(), &event);
        QApplication::processEvents();
        return entries;
    }

    // Declared first and therefore destroyed last, after the objects that use files in the folder.
    QTemporaryDir m_dir;
    std::shared_ptr<App::IniSettingsStore> m_settings;
    std::unique_ptr<PresetsWidget> m_panel;
    std::unique_ptr<PresetsController> m_controller;
};

}  // namespace Tavrin::Testing
