#pragma once
// The preferences dialog: three pages (General, Convert, Acceleration) over copies of the
// user's choices. UpdateSettings reloads the copies and the controls before each showing;
// only OK writes the copies to the settings stores, the agent's login item and the codec
// policies. GUI thread only.
#include "Core/SelectionState.h"
#include "src/Applications/Ostrane/SettingsDialogServices.h"

#include <QDialog>
#include <QString>

#include <map>
#include <memory>
#include <string>

class QCheckBox;
class QSignalMapper;
class Ui_SettingsDialog;

namespace Tavrin {

class SettingsDialog : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString linkStyle READ GetLinkStyle WRITE SetLinkStyle)
public:
    enum Tab { General = 0, Convert = 1, Acceleration = 2 };

    // Takes its services from the running application and the engine core.
    explicit SettingsDialog(QWidget* parent);
    SettingsDialog(QWidget* parent, SettingsDialogServices services);
    ~SettingsDialog() override;

    // Reloads every copy, the language list and the controls, and selects the page (any
    // other value than the three pages selects General).
    void UpdateSettings(Tab tab);

    bool GetShowIntroTutorial() const;
    void SetShowIntroTutorial(bool show);
    void SetShowIntroTutorialSettingsVisible(bool visible);

    QString GetLinkStyle() const { return m_linkStyle; }
    void SetLinkStyle(const QString& style) { m_linkStyle = style; }

signals:
    void OpenglImplementationChangeRequested(bool software);

public slots:
    void OnMultiCoreSupportChanged(bool state);
    void OnOverwriteChanged(bool state);
    void OnOpenFolderChanged(bool state);
    void OnPlaySoundChanged(bool state);
    void OnDetectVolumeChanged(bool state);
    void OnLosslessConversionChanged(bool state);
    void OnOKButtonClicked();
    void DisableTristateForCheckBox(QWidget* checkbox);
    void OnAccelerationStateChanged(std::string implName);
    void OnAutoDeinterlaceChanged(bool state);
    void OnAutoUpdateChanged(bool state);
    void OnAutoDownloadUpdateChanged(bool state);
    void OnSendStatisticsChanged(bool state);
    void OnAutoDetectChanged(bool state);
    void OnWalkthroughChanged(bool state);
    void OnWatchFolderChanged(bool state);
    void OnCurrentIndexChanged(int index);
    void OnExtendedLogsChanged(bool state);
    void OnAutoStartAgentChanged(bool state);

protected:
    void changeEvent(QEvent* event) override;

private:
    void FixMacTabStretch();
    void SetItemsVisibilityForMac();
    void GetCurrentSettings(const std::shared_ptr<App::ISettingsManager>& settings);
    void FillLanguages();
    void ConfigureUiComponents();
    void CreateLinksText();
    std::string GetAutoDeinterlaceMethod() const;
    void GetAutoDownloadUpdateSetting();
    void SetAutoDownloadUpdateSetting();
    void UpdateTutorialPanelDisplaySettings();
    QString MakeLink(URLKeys key, const QString& caption) const;
    bool IsStoreType1() const;

    // The acceleration rows and the codec policies behind them.
    void RefreshAcceleration();
    int AcceleratorState(const std::string& implName) const;
    void ApplyAccelerationToPolicies();
    void ApplyH265Rule();
    static Qt::CheckState SelectionStateToQtCheckState(Core::SelectionState state);
    void ApplyCodecPolicy();

    std::unique_ptr<Ui_SettingsDialog> m_ui;
    SettingsDialogServices m_services;
    std::map<std::string, QCheckBox*> m_accelerators;
    // The box states the refresh showed, so OK only applies the boxes the user changed.
    std::map<std::string, bool> m_shownAccelerators;
    QSignalMapper* m_tristateMapper = nullptr;

    bool m_multiCore = false;
    bool m_overwrite = false;
    bool m_openFolders = false;
    bool m_playSound = false;
    bool m_lossless = false;
    bool m_autoDeinterlace = false;
    std::string m_deinterlaceMethod;
    bool m_autoUpdate = false;
    bool m_autoDownload = false;
    bool m_statistics = false;
    bool m_deviceAutoDetect = false;
    bool m_walkthrough = false;
    bool m_watchFolderOnClose = false;
    bool m_detectVolume = false;
    bool m_extendedLogs = false;
    bool m_agentAtStartup = false;
    bool m_agentAvailable = false;
    bool m_closeChoiceChanged = false;
    QString m_linkStyle;
};

}  // namespace Tavrin
