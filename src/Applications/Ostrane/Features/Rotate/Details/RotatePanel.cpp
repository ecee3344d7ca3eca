/*
 * Builds the rotate-and-flip widget and reports what the user does with it. The constructor
 * creates the controls, places them in nested rows and wires a map of buttons so that a click goes
 * first to the observers and then to the statistics. The apply-to-all box reports through its
 * toggled signal, whether the change came from the user or from SetApplyToAll, and a flag keeps
 * the latter out of the statistics. Texts are set in one place, so that they can be renewed when
 * the language changes.
 */
#include "src/Applications/Ostrane/Features/Rotate/Details/RotatePanel.h"

#include "src/Applications/Ostrane/Statistics/Editor/CropRotateStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/Editor/EditorCommonStatisticsHandler.h"

#include "Gui/MLabel.h"
#include "GuiUtil/WidgetUtils.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Tavrin::Converter::Details {
namespace {

using Type = Adapters::IRotatePanelObserver::EffectType;

// The translation context is this fixed string and not the class name, so translations have to be
// filed under it.
QString Tr(const char* text) { return QCoreApplication::translate("RotateSettingsPanel", text); }

// Creates a child widget and names it after its member with the class prefix removed. Renaming a
// member string therefore changes the object name that style sheets or lookups may use.
template <class W>
W* Make(QWidget* parent, const char* member)
{
    auto* w = new W(parent);
    w->setObjectName(Util::removeClassMemberPrefix(QString::fromLatin1(member)));
    return w;
}

// Puts the widgets side by side in a new named frame without margins. Adding them to the layout
// makes the frame their parent in place of the panel, so they are shown, hidden and destroyed with
// it. With stretch set, spare width collects on the right and the widgets stay together on the
// left.
GUI::MFrame* Row(QWidget* parent, const char* frameName, const char* layoutName, std::initializer_list<QWidget*> widgets,
                 QLayout::SizeConstraint constraint, QSizePolicy::Policy policy, bool stretch)
{
    auto* frame = new GUI::MFrame(parent, QString::fromLatin1(frameName));
    frame->setSizePolicy(policy, policy);
    auto* layout = new QHBoxLayout(frame);
    layout->setObjectName(QString::fromLatin1(layoutName));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(constraint);
    for (QWidget* w : widgets)
        layout->addWidget(w);
    if (stretch)
        layout->addStretch(1);
    return frame;
}

}  // namespace

RotatePanel::RotatePanel(QWidget* parent) : GUI::MFrame(parent)
{
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_rotateTitleLabel = Make<QLabel>(this, "m_rotateTitleLabel");
    m_rotateCounterClockwiseButton = Make<QPushButton>(this, "m_rotateCounterClockwiseButton");
    m_rotateClockwiseButton = Make<QPushButton>(this, "m_rotateClockwiseButton");
    m_flipVerticallyButton = Make<QPushButton>(this, "m_flipVerticallyButton");
    m_flipHorizontallyButton = Make<QPushButton>(this, "m_flipHorizontallyButton");
    m_rotateApplyToAllCheckBox = Make<QCheckBox>(this, "m_rotateApplyToAllCheckBox");
    m_rotateApplyToAllLabel = Make<GUI::MLabel>(this, "m_rotateApplyToAllLabel");
    // Ties action to button for both the click wiring below and GetButton, so a new action needs
    // an entry here.
    m_buttons = {{Type::RotateCounterClockwise, m_rotateCounterClockwiseButton},
                 {Type::RotateClockwise, m_rotateClockwiseButton},
                 {Type::FlipVertically, m_flipVerticallyButton},
                 {Type::FlipHorizontally, m_flipHorizontallyButton}};

    auto* rotate = Row(this, "rotateButtonsFrame", "rotateButtonsLayout", {m_rotateCounterClockwiseButton, m_rotateClockwiseButton},
                       QLayout::SetFixedSize, QSizePolicy::Fixed, false);
    // Horizontal comes first on screen although vertical has the lower enum number; the map, not
    // the position, decides what a button does.
    auto* flip = Row(this, "flipButtonsFrame", "flipButtonsLayout", {m_flipHorizontallyButton, m_flipVerticallyButton},
                     QLayout::SetFixedSize, QSizePolicy::Fixed, false);
    // The two finished button rows are themselves placed in an outer row.
    auto* both = Row(this, "rotateAndFlipButtonsFrame", "rotateAndFlipButtonsLayout", {rotate, flip}, QLayout::SetMinimumSize,
                     QSizePolicy::Minimum, true);
    auto* all = Row(this, "rotateApplyToAllFrame", "rotateApplyToAllLayout", {m_rotateApplyToAllCheckBox, m_rotateApplyToAllLabel},
                    QLayout::SetMinimumSize, QSizePolicy::Minimum, true);
    auto* main = new QVBoxLayout(this);
    main->setObjectName("mainContentLayout");
    main->setSizeConstraint(QLayout::SetMinimumSize);
    main->addWidget(m_rotateTitleLabel);
    main->addWidget(both);
    main->addWidget(all);
    // Takes up the spare height, so the content stays at the top.
    main->addStretch(1);

    for (const auto& [type, button] : m_buttons) {
        button->setFocusPolicy(Qt::NoFocus);
        Util::ApplyWidgetStyle(button, "smallButton", "styleHint");
        // A plain copy, because a structured binding cannot be captured by a lambda before C++20.
        const Type t = type;
        connect(button, &QPushButton::clicked, this, [this, t] {
            m_observers.Execute(&Adapters::IRotatePanelObserver::EffectChanged, t);
            TrackEffect(t);
        });
    }
    // QCheckBox emits toggled for user clicks and for setChecked alike, so observers hear of both.
    connect(m_rotateApplyToAllCheckBox, &QCheckBox::toggled, this,
            [this](bool on) {
                m_observers.Execute(&Adapters::IRotatePanelObserver::OnEffectApplyToAllChanged, on);
                // False during SetApplyToAll, so a restored value reaches the observers but is not
                // counted.
                if (!m_settingApplyToAll)
                    EditorCommonStatisticsHandler::GetInstance().OnAppliedToAllChanged(on);
            });
    m_rotateApplyToAllLabel->SetEliding(false);
    // A click on the label toggles the box and so takes the same route as a click on the box
    // itself.
    connect(m_rotateApplyToAllLabel, &GUI::MLabel::clicked, m_rotateApplyToAllCheckBox, &QCheckBox::toggle);
    Retranslate();
}

RotatePanel::~RotatePanel() = default;

// Run at the end of the constructor and on each language change, so it needs all the widgets to
// exist. A new visible text belongs here, or it would keep its old language after a switch.
void RotatePanel::Retranslate()
{
    m_rotateTitleLabel->setText(Tr("Rotate"));
    m_rotateApplyToAllLabel->SetOriginalText(Tr("Apply to all files"));
    m_rotateCounterClockwiseButton->setToolTip(Tr("Rotate counterclockwise"));
    m_rotateClockwiseButton->setToolTip(Tr("Rotate clockwise"));
    m_flipVerticallyButton->setToolTip(Tr("Flip vertically"));
    m_flipHorizontallyButton->setToolTip(Tr("Flip horizontally"));
}

void RotatePanel::SetApplyToAll(bool on)
{
    // A value the editor restores is not the user's choice.
    m_settingApplyToAll = true;
    // The toggled signal runs its directly connected slot before setChecked returns, so the flag
    // still holds there. If the box already has this value, no signal is sent and observers hear
    // nothing.
    m_rotateApplyToAllCheckBox->setChecked(on);
    m_settingApplyToAll = false;
}

void RotatePanel::TrackEffect(Adapters::IRotatePanelObserver::EffectType type)
{
    auto& statistics = CropRotateStatisticsHandler::GetInstance();
    switch (type) {
    case Adapters::IRotatePanelObserver::RotateCounterClockwise: statistics.OnRotateCounterClockwiseClicked(); break;
    case Adapters::IRotatePanelObserver::RotateClockwise: statistics.OnRotateClockwiseClicked(); break;
    case Adapters::IRotatePanelObserver::FlipVertically: statistics.OnFlipVerticallyClicked(); break;
    case Adapters::IRotatePanelObserver::FlipHorizontally: statistics.OnFlipHorizontallyClicked(); break;
    }
}
// The panel does not answer this itself: it asks its observers, and the rotate use case replies by
// calling SetApplyToAll with the value it remembers.
void RotatePanel::FindEffectRequest() { m_observers.Execute(&Adapters::IRotatePanelObserver::OnFindEffectRequest); }
void RotatePanel::RegisterEventHandler(Adapters::IRotatePanelObserver* observer) { m_observers.Add(observer); }
void RotatePanel::UnregisterEventHandler(Adapters::IRotatePanelObserver* observer) { m_observers.Remove(observer); }

void RotatePanel::changeEvent(QEvent* event)
{
    // The base class handles the event first, then the texts are renewed for a language change.
    GUI::MFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
}

}  // namespace Tavrin::Converter::Details
