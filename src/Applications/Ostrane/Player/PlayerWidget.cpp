/*
 * Builds the player window and switches it between player and editor layout and between normal and
 * full screen. ShowPlayerWindow and ToggleFullScreen store their new value and then go through
 * ShowInMode, which places and shows the window; showEvent reads the stored state to choose the
 * visible parts. View mode changes pass through as signals in both directions, between the control
 * panel's switch and whoever is connected to this window. Closing disables the control panel and
 * the next show enables it again.
 */
#include "src/Applications/Ostrane/Player/PlayerWidget.h"

#include "src/Applications/Ostrane/Effect/EffectsToolBar.h"
#include "src/Applications/Ostrane/Effect/EffectsWidget.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/IPlayerToolbar.h"
#include "src/Applications/Ostrane/Player/PlayerControlPanel.h"
#include "src/Applications/Ostrane/Player/PlayerViewModeWidget.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace Tavrin {

PlayerWidget::PlayerWidget(QWidget* parent) : QWidget(parent, Qt::Window)
{
    if (objectName().isEmpty())
        setObjectName("PlayerWidget");
    resize(1100, 680);
    setMinimumSize(1100, 680);
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_toolBar = new EffectsToolBar(this);
    m_toolBar->setObjectName("effectsToolBar");
    // Spans both columns, so it lies over the picture as well as over the editor panel.
    grid->addWidget(m_toolBar, 0, 0, 1, 2);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    grid->addLayout(column, 1, 0);
    // Spare width goes to the picture column; the editor panel keeps its own.
    grid->setColumnStretch(0, 1);
    m_editPanel = new QWidget(this);
    m_editPanel->setObjectName("effectsEditPanel");
    m_editPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // Equal minimum and maximum pin the panel at 305 pixels, whatever its size policy says.
    m_editPanel->setMinimumWidth(305);
    m_editPanel->setMaximumWidth(305);
    auto* editLayout = new QVBoxLayout(m_editPanel);
    editLayout->setSpacing(0);
    editLayout->setContentsMargins(0, 0, 0, 0);
    // Built before the control panel: the trim page's parts live in the editor panel.
    m_effects = new EffectsWidget(m_editPanel);
    m_effects->setObjectName("effectsWidget");
    m_effects->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    editLayout->addWidget(m_effects);
    grid->addWidget(m_editPanel, 1, 1);

    auto* background = new QFrame(this);
    background->setObjectName("playerBackground");
    background->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    auto* backgroundLayout = new QVBoxLayout(background);
    backgroundLayout->setSpacing(0);
    backgroundLayout->setContentsMargins(0, 0, 0, 0);
    m_stacked = new QStackedWidget(background);
    m_stacked->setObjectName("playerStackedWidget");
    m_stacked->setFocusPolicy(Qt::StrongFocus);
    auto* audioPage = new QWidget(m_stacked);
    audioPage->setObjectName("playerAudioWidget");
    audioPage->setFocusPolicy(Qt::StrongFocus);
    auto* audioLayout = new QVBoxLayout(audioPage);
    audioLayout->addStretch();
    auto* note = new QLabel(audioPage);
    note->setObjectName("playerAudioIcon");
    note->setPixmap(QIcon(":/icons/Player/volume.svg").pixmap(96, 96));
    note->setAlignment(Qt::AlignCenter);
    audioLayout->addWidget(note);
    m_audioTitle = new QLabel(audioPage);
    m_audioTitle->setObjectName("playerAudioTitle");
    m_audioTitle->setAlignment(Qt::AlignCenter);
    audioLayout->addWidget(m_audioTitle);
    audioLayout->addStretch();
    auto* videoPage = new QWidget(m_stacked);
    videoPage->setObjectName("playerVideoWidget");
    videoPage->setFocusPolicy(Qt::StrongFocus);
    // The order of adding fixes the page indexes: 0 is the audio page, 1 the video page.
    m_stacked->addWidget(audioPage);
    m_stacked->addWidget(videoPage);
    m_stacked->setCurrentIndex(0);
    backgroundLayout->addWidget(m_stacked);
    // With stretch 1 the picture takes the spare height and the control panel below keeps its
    // preferred height.
    column->addWidget(background, 1);

    m_panel = new PlayerControlPanel(this);
    column->addWidget(m_panel);

    setWindowModality(Qt::ApplicationModal);
    // CustomizeWindowHint turns off the default title bar hints, so title, close and maximize have
    // to be named again. Qt hides a visible window when its flags change, which is why they are
    // set before the first show.
    setWindowFlags((windowFlags() & ~Qt::WindowMinimizeButtonHint & ~Qt::WindowFullscreenButtonHint) | Qt::CustomizeWindowHint
                   | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);

    auto* switcher = m_panel->GetViewModeWidget();
    // The user's choice goes out as a request, while the three connections below carry orders to
    // the switch. An order for a new mode also makes the switch emit ViewModeChanged, so it comes
    // back out as a request; the switch ignores a mode it already has, which ends the round.
    connect(switcher, &Converter::PlayerViewModeWidget::ViewModeChanged, this, &PlayerWidget::PlayerChangeViewModeRequest);
    connect(this, &PlayerWidget::PlayerViewModeChecked, switcher, &Converter::PlayerViewModeWidget::SetViewModeChecked);
    connect(this, &PlayerWidget::PlayerViewModeEnabled, switcher, &Converter::PlayerViewModeWidget::SetViewModeEnabled);
    connect(this, &PlayerWidget::PlayerViewModeVisible, switcher, &Converter::PlayerViewModeWidget::SetViewModeVisible);
}

PlayerWidget::~PlayerWidget() = default;

PlayerControlPanel* PlayerWidget::GetPlayerPlaybackControlPanelFromPlayer() const { return m_panel; }
QStackedWidget* PlayerWidget::GetPlayerStackedWidgetFromPlayer() const { return m_stacked; }
void PlayerWidget::SetAudioTitle(const QString& title) { m_audioTitle->setText(title); }

void PlayerWidget::ToggleFullScreen(bool on)
{
    if (on == m_fullScreen)
        return;
    m_fullScreen = on;
    ShowInMode();
}

void PlayerWidget::ShowPlayerWindow(PlayerState state)
{
    // Stored before showing, because showEvent picks the layout from it.
    m_state = state;
    ShowInMode();
}

void PlayerWidget::ShowInMode()
{
    // A first show in full screen leaves m_placed false, so the centring waits for the first
    // normal show.
    if (!m_placed && !m_fullScreen) {
        // The first time over the middle of the screen it opens on.
        m_placed = true;
        // The cursor's screen is preferred, then the primary one; with neither the window is not
        // moved. On an available area of 1920 x 1040 at the origin the centre is (959, 519), that
        // of an 1100 x 680 window is (549, 339), so it moves to (410, 180).
        if (const QScreen* screen = QGuiApplication::screenAt(QCursor::pos()) ? QGuiApplication::screenAt(QCursor::pos())
                                                                              : QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    if (m_fullScreen)
        showFullScreen();
    else
        showNormal();
    // Switching a window that is already visible need not bring a show event, so the focus is also
    // set here.
    if (m_fullScreen)
        m_stacked->setFocus(Qt::OtherFocusReason);
    // The effects can be confirmed only outside full screen.
    m_effects->GetActionDone()->setEnabled(!m_fullScreen);
}

void PlayerWidget::showEvent(QShowEvent* event)
{
    // The mediator sets the view before it shows the player, so the view is left alone here.
    m_panel->setEnabled(true);
    const bool editor = m_state == PlayerStateEditor;
    m_editPanel->setVisible(editor);
    m_toolBar->setVisible(editor);
    // The control that opens the editor is offered only while the editor is not open.
    m_panel->GetPlayerToolbar()->SetControlVisible(Converter::Adapters::PlayerToolbarControl::OpenEditor, !editor);
    m_stacked->setFocus(Qt::OtherFocusReason);
    emit PlayerShowRequest();
    QWidget::showEvent(event);
}

void PlayerWidget::closeEvent(QCloseEvent* event)
{
    // Undone in showEvent, so the panel takes no input between a close and the next show.
    m_panel->setEnabled(false);
    emit PlayerCloseRequest();
    QWidget::closeEvent(event);
}

}  // namespace Tavrin
