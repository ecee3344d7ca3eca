#pragma once
// The player window: the picture (or, for sound only, the audio page) over the control
// panel. Application-modal; at least 1100 x 680. Opened as a player (state 1) or as an
// editor (state 2), which adds the effects tool bar on top and the editor panel on the right.
#include "src/Applications/Ostrane/Player/PlayerViewMode.h"

#include <QWidget>

class QLabel;
class QStackedWidget;

namespace Tavrin {

class EffectsToolBar;
class EffectsWidget;
class PlayerControlPanel;

enum PlayerState : int32_t {
    PlayerStatePlayer = 1,
    PlayerStateEditor = 2,
};

class PlayerWidget : public QWidget {
    Q_OBJECT
public:
    explicit PlayerWidget(QWidget* parent = nullptr);
    ~PlayerWidget() override;

    void ToggleFullScreen(bool on);
    bool IsFullScreen() const { return m_fullScreen; }
    PlayerState GetState() const { return m_state; }
    PlayerControlPanel* GetPlayerPlaybackControlPanelFromPlayer() const;
    QStackedWidget* GetPlayerStackedWidgetFromPlayer() const;
    EffectsWidget* GetEffectsWidget() const { return m_effects; }
    EffectsToolBar* GetEffectsToolBar() const { return m_toolBar; }
    // The name shown on the audio page.
    void SetAudioTitle(const QString& title);

signals:
    void PlayerCloseRequest();
    void PlayerShowRequest();
    void PlayerChangeViewModeRequest(Tavrin::PlayerViewMode playerViewMode);
    void PlayerViewModeChecked(Tavrin::PlayerViewMode playerViewMode);
    void PlayerViewModeEnabled(Tavrin::PlayerViewMode playerViewMode, bool enabled,
                               Tavrin::PlayerViewModeDisabledReason reason = PlayerViewModeDisabledInvalidFormat);
    void PlayerViewModeVisible(bool visible);

public slots:
    void ShowPlayerWindow(Tavrin::PlayerState state);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ShowInMode();

    QStackedWidget* m_stacked;
    EffectsToolBar* m_toolBar;
    QWidget* m_editPanel;
    EffectsWidget* m_effects;
    PlayerControlPanel* m_panel;
    QLabel* m_audioTitle;
    bool m_fullScreen = false;
    bool m_placed = false;  // moved to the screen's middle once
    PlayerState m_state = PlayerStateEditor;
};

}  // namespace Tavrin
