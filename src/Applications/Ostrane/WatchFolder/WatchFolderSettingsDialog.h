#pragma once
// The watch folder's set-up: the folder to watch, the output preset (the window's current
// one), what happens to originals, the login item, tray notices and the log with a count of
// entries not yet viewed. "Start Watching" stores the choices; the engine then reads them.
#include "ClientAPI/PresetStorage.h"
#include "src/Applications/Ostrane/Mediators/IWidgetProvider.h"

#include <QDialog>
#include <QString>

#include <memory>

class MainForm;
class QAction;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace Tavrin {
class InGroupItem;
class WatchFolderDirectoryMediator;
namespace App {
class ISettingsManager;
}
namespace Util {
class IAutoLauncher;
}
namespace WatchFolder {
class WatchFolder;
}

class WatchFolderSettingsDialog : public QDialog, public virtual IWidgetProvider {
    Q_OBJECT
public:
    struct Services {
        std::shared_ptr<App::ISettingsManager> settings;
        std::shared_ptr<Util::IAutoLauncher> launcher;
    };

    explicit WatchFolderSettingsDialog(QWidget* parent);
    ~WatchFolderSettingsDialog() override;

    // The preset store is not used; the empty services take the program's own.
    void Initialize(ClientAPI::PresetStoragePtr presets, WatchFolder::WatchFolder* engine, MainForm* window,
                    Services services = {});

    static QString GetAppId();
    QComboBox* GetDestinationComboBox() const;
    GUI::ButtonWithMenu* GetDestinationButton() const override { return nullptr; }
    void ShowErrorBox(const QString& caption, const QString& message) const override;
    WatchFolderDirectoryMediator* Mediator() const { return m_mediator; }

signals:
    void ShowLog();
    void ClearLog();
    void OpenWatchFolder();

public slots:
    void OnPresetItemChanged(QListWidgetItem* item);

protected slots:
    void Apply();
    void Cancel();
    void OnLogUpdated();
    void OnShowLogDialog();
    void OnDestinationChanged(const QString& dest);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SetupUi();
    void RetranslateUi();
    void AddToStartup(bool enable);
    void UpdateViewLogText();
    void FillFolders(const QString& current);
    App::ISettingsManager& Settings() const;

    QLabel* m_label = nullptr;
    QLabel* m_selectLabel = nullptr;
    QComboBox* m_folderBox = nullptr;
    QToolButton* m_browse = nullptr;
    QLabel* m_convertLabel = nullptr;
    QGroupBox* m_presetBox = nullptr;
    InGroupItem* m_presetRow = nullptr;
    QLabel* m_afterLabel = nullptr;
    QRadioButton* m_deleteOriginals = nullptr;
    QRadioButton* m_moveOriginals = nullptr;
    QCheckBox* m_autoStart = nullptr;
    QCheckBox* m_showNotifications = nullptr;
    QPushButton* m_viewLog = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    WatchFolderDirectoryMediator* m_mediator = nullptr;
    WatchFolder::WatchFolder* m_engine = nullptr;
    QAction* m_openAction = nullptr;
    bool m_noFolderBefore = false;
    bool m_startAtLogin = false;
    bool m_showTrayMessages = true;
    MainForm* m_window = nullptr;
    Services m_services;
};

}  // namespace Tavrin
