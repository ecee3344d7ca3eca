/*
 * Keeps one current mode that a check box and the two labels beside it can change. A click on a
 * label, a toggle of the box and a call of SetViewModeChecked each compare the wanted mode with
 * the stored one, store the new mode and then emit ViewModeChanged, so asking for the current mode
 * again emits nothing. Label clicks arrive through an event filter, since QLabel has no click
 * signal. Enabling the controls leaves the stored mode as it is.
 */
#include "src/Applications/Ostrane/Player/PlayerViewModeWidget.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace Tavrin::Converter {

struct PlayerViewModeWidget::Impl {
    QLabel* input = nullptr;
    QLabel* output = nullptr;
    QCheckBox* switcher = nullptr;
    // Refilled on a language change and handed out by SetViewModeEnabled.
    QString disabledOutputTip;
    PlayerViewMode mode = PlayerViewModeNone;
};

PlayerViewModeWidget::PlayerViewModeWidget(QWidget* parent) : QFrame(parent), m_impl(std::make_unique<Impl>())
{
    setObjectName("playerViewModeWidget");
    m_impl->input = new QLabel(this);
    m_impl->input->setObjectName("viewModeInputLabel");
    m_impl->output = new QLabel(this);
    m_impl->output->setObjectName("viewModeOutputLabel");
    m_impl->switcher = new QCheckBox(this);
    m_impl->switcher->setObjectName("viewModeSwitcherCheckBox");
    m_impl->switcher->setCheckable(true);
    m_impl->switcher->setCursor(Qt::PointingHandCursor);
    for (QLabel* label : {m_impl->input, m_impl->output}) {
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addStretch();
    layout->addWidget(m_impl->input);
    layout->addWidget(m_impl->switcher);
    layout->addWidget(m_impl->output);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    // The label and SetViewModeChecked paths block the box's signals while they set it, so this
    // handler answers toggles of the box itself.
    connect(m_impl->switcher, &QCheckBox::toggled, this, [this](bool checked) {
        const PlayerViewMode wanted = checked ? PlayerViewModeOutput : PlayerViewModeInput;
        if (m_impl->mode == wanted)
            return;
        m_impl->mode = wanted;
        emit ViewModeChanged(wanted);
    });
    // Running the language change handler once by hand fills the texts, so construction and later
    // translation share one path.
    QEvent language(QEvent::LanguageChange);
    changeEvent(&language);
}

PlayerViewModeWidget::~PlayerViewModeWidget() = default;

PlayerViewMode PlayerViewModeWidget::GetViewMode() const { return m_impl->mode; }

bool PlayerViewModeWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
        && (watched == m_impl->input || watched == m_impl->output)) {
        const PlayerViewMode wanted = watched == m_impl->input ? PlayerViewModeInput : PlayerViewModeOutput;
        // The filter sees the release before the label does, so the enabled state has to be tested
        // here.
        if (m_impl->switcher->isEnabled() && m_impl->mode != wanted) {
            m_impl->mode = wanted;
            emit ViewModeChanged(wanted);
            // Moves the box to match without running the toggled handler for a change already
            // announced.
            const QSignalBlocker block(m_impl->switcher);
            m_impl->switcher->setChecked(wanted == PlayerViewModeOutput);
        }
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void PlayerViewModeWidget::SetViewModeChecked(PlayerViewMode mode)
{
    if (mode == m_impl->mode)
        return;
    m_impl->mode = mode;
    emit ViewModeChanged(mode);
    const QSignalBlocker block(m_impl->switcher);
    m_impl->switcher->setChecked(mode != PlayerViewModeInput);
}

void PlayerViewModeWidget::SetViewModeEnabled(PlayerViewMode mode, bool enabled, PlayerViewModeDisabledReason reason)
{
    m_impl->switcher->setEnabled(enabled);
    // Both labels stop taking clicks together with the box, whichever bits are given; only the
    // enabled look below follows the bits.
    for (QLabel* label : {m_impl->input, m_impl->output})
        label->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    if (mode & PlayerViewModeInput)
        m_impl->input->setEnabled(enabled);
    if (mode & PlayerViewModeOutput)
        m_impl->output->setEnabled(enabled);
    // Output counts as on only when its bit is set and enabled is true. Mode 2 with enabled false
    // gives false, so an invalid format shows the tip; mode 3 with enabled true gives true and
    // clears it.
    const bool outputOn = (mode & PlayerViewModeOutput) && enabled;
    setToolTip(reason == PlayerViewModeDisabledInvalidFormat && !outputOn ? m_impl->disabledOutputTip : QString());
}

void PlayerViewModeWidget::SetViewModeVisible(bool visible) { setVisible(visible); }

void PlayerViewModeWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_impl->disabledOutputTip =
            tr("<p>The \"After\" mode is not available because the format selected is not valid.</p>");
        m_impl->input->setText(tr("Input"));
        m_impl->output->setText(tr("Output"));
        m_impl->input->adjustSize();
        m_impl->output->adjustSize();
    }
    QFrame::changeEvent(event);
}

}  // namespace Tavrin::Converter
