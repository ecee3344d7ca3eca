/*
 * Builds the crop panel's widgets and links them to its observers and to the statistics. A user's
 * click changes the panel first, then reaches the observers, then the statistics. Calls from the
 * presenter go the other way, into the same widgets, and the choice of signal or a flag keeps them
 * from being counted as user actions. Texts are always rebuilt together from stored values, so a
 * language change loses nothing.
 */
#include "src/Applications/Ostrane/Features/Crop/Details/CropPanel/CropPanel.h"

#include "src/Applications/Ostrane/Statistics/Editor/CropRotateStatisticsHandler.h"

#include "Gui/MLabel.h"
#include "GuiUtil/WidgetUtils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Tavrin::Converter::Details {
namespace {

// The context string is part of the lookup key: a text whose context does not match the
// translation files comes back untranslated.
QString Tr(const char* text) { return QCoreApplication::translate("CropSettingsPanel", text); }

// Creates a child widget owned by its Qt parent, so nothing here deletes it. The parent is passed
// as the last constructor argument. The object name is derived from the member's name, and style
// sheets and findChild match on that name, so renaming the string can matter outside this code.
template <class W, class... Args>
W* Make(QWidget* parent, const char* member, Args&&... args)
{
    auto* w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(Util::removeClassMemberPrefix(QString::fromLatin1(member)));
    return w;
}

GUI::MFrame* Row(QWidget* parent, const char* frameName, const char* layoutName, std::initializer_list<QWidget*> widgets)
{
    auto* frame = new GUI::MFrame(parent, QString::fromLatin1(frameName));
    frame->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    auto* layout = new QHBoxLayout(frame);
    layout->setObjectName(QString::fromLatin1(layoutName));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    // Adding a widget to the layout reparents it from the panel to this frame. The stretch that
    // follows takes the spare width and keeps the widgets at the left.
    for (QWidget* w : widgets)
        layout->addWidget(w);
    layout->addStretch(1);
    return frame;
}

// These names are not translated, so the statistics read the same in every language. Both 1:1
// buttons report the same name. The switch has no default, which lets a compiler warn when a new
// aspect type lacks a case; the last return serves values outside the enum.
std::string StatisticsName(Adapters::ICropPanel::AspectType type)
{
    switch (type) {
    case Adapters::ICropPanel::None: return "Unknown";
    case Adapters::ICropPanel::SixteenToNine: return "16:9";
    case Adapters::ICropPanel::FourToThree: return "4:3";
    case Adapters::ICropPanel::ThreeToTwo: return "3:2";
    case Adapters::ICropPanel::NineToSixteen: return "9:16";
    case Adapters::ICropPanel::ThreeToFour: return "3:4";
    case Adapters::ICropPanel::TwoToThree: return "2:3";
    case Adapters::ICropPanel::OneToOne: return "1:1";
    case Adapters::ICropPanel::AsOriginal: return "Original";
    }
    return "undefined";
}

}  // namespace

CropPanel::CropPanel(QWidget* parent) : GUI::MFrame(parent)
{
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_cropTitleLabel = Make<QLabel>(this, "m_cropTitleLabel");
    m_aspectSixteenToNineButton = Make<QPushButton>(this, "m_aspectSixteenToNineButton");
    m_aspectFourToThreeButton = Make<QPushButton>(this, "m_aspectFourToThreeButton");
    m_aspectThreeToTwoButton = Make<QPushButton>(this, "m_aspectThreeToTwoButton");
    m_aspectOneToOneHButton = Make<QPushButton>(this, "m_aspectOneToOneHButton");
    m_aspectNineToSixteenButton = Make<QPushButton>(this, "m_aspectNineToSixteenButton");
    m_aspectThreeToFourButton = Make<QPushButton>(this, "m_aspectThreeToFourButton");
    m_aspectTwoToThreeButton = Make<QPushButton>(this, "m_aspectTwoToThreeButton");
    m_aspectOneToOneVButton = Make<QPushButton>(this, "m_aspectOneToOneVButton");
    m_aspectAsOriginalButton = Make<QPushButton>(this, "m_aspectAsOriginalButton");
    m_frameOrientationLabel = Make<QLabel>(this, "m_frameOrientationLabel");
    m_frameOrientationButton = Make<QPushButton>(this, "m_frameOrientationButton");
    m_keepAspectRatioCheckBox = Make<QCheckBox>(this, "m_keepAspectRatioCheckBox");
    m_keepAspectRatioLabel = Make<GUI::MLabel>(this, "m_keepAspectRatioLabel");
    m_outputResalutionLabel = Make<QLabel>(this, "m_outputResalutionLabel");
    m_resolutionSizeLabel = Make<QLabel>(this, "m_resolutionSizeLabel");
    // Clicks, styling and lookup by type all run from this map. OneToOne appears twice because a
    // widget can sit on one page only, so each page needs its own 1:1 button.
    m_buttonAspects = {{m_aspectSixteenToNineButton, SixteenToNine}, {m_aspectFourToThreeButton, FourToThree},
                       {m_aspectThreeToTwoButton, ThreeToTwo},       {m_aspectOneToOneHButton, OneToOne},
                       {m_aspectNineToSixteenButton, NineToSixteen}, {m_aspectThreeToFourButton, ThreeToFour},
                       {m_aspectTwoToThreeButton, TwoToThree},       {m_aspectOneToOneVButton, OneToOne},
                       {m_aspectAsOriginalButton, AsOriginal}};

    // Layouts.
    auto* landscape = Row(this, "aspectButtonsHFrame", "aspectButtonsHLayout",
                          {m_aspectSixteenToNineButton, m_aspectFourToThreeButton, m_aspectThreeToTwoButton, m_aspectOneToOneHButton});
    auto* portrait = Row(this, "aspectButtonsVFrame", "aspectButtonsVLayout",
                         {m_aspectNineToSixteenButton, m_aspectThreeToFourButton, m_aspectTwoToThreeButton, m_aspectOneToOneVButton});
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName("aspectButtonsStack");
    // The order matters: ShowPage counts on portrait being index 0 and landscape index 1.
    m_pages->addWidget(portrait);
    m_pages->addWidget(landscape);
    auto* orientation = Row(this, "frameOrientationFrame", "frameOrientationLayout", {m_frameOrientationLabel});
    // Added after Row has placed its stretch, so the button goes to the right end of the row while
    // the label stays left. The cast holds because Row gives its frame a QHBoxLayout.
    static_cast<QHBoxLayout*>(orientation->layout())->addWidget(m_frameOrientationButton);
    auto* keep = Row(this, "keepAspectRatioFrame", "keepAspectRatioLayout", {m_keepAspectRatioCheckBox, m_keepAspectRatioLabel});
    auto* resolution = Row(this, "outputResolutionFrame", "outputResolutionLayout", {m_outputResalutionLabel, m_resolutionSizeLabel});
    auto* main = new QVBoxLayout(this);
    main->setObjectName("mainContentLayout");
    main->setSizeConstraint(QLayout::SetMinimumSize);
    main->addWidget(m_cropTitleLabel);
    main->addWidget(m_pages);
    main->addWidget(m_aspectAsOriginalButton);
    main->addWidget(orientation);
    main->addWidget(keep);
    main->addWidget(resolution);
    main->addStretch(1);

    m_buttonGroup = new QButtonGroup(this);
    // One group spans both pages and "Original", so checking a preset also unchecks one on the
    // hidden page. The user cannot uncheck the current preset by clicking it again, though that
    // click is still reported.
    m_buttonGroup->setExclusive(true);
    for (const auto& [button, type] : m_buttonAspects) {
        auto* b = static_cast<QPushButton*>(button);
        b->setCheckable(true);
        b->setFocusPolicy(Qt::NoFocus);
        Util::ApplyWidgetStyle(b, "smallButton", "styleHint");
        m_buttonGroup->addButton(b);
    }
    m_frameOrientationButton->setFocusPolicy(Qt::NoFocus);
    Util::ApplyWidgetStyle(m_frameOrientationButton, "smallButton", "styleHint");
    // The stack would otherwise open on its first page, portrait, while the orientation starts as
    // landscape.
    ShowPage();

    // Connections.
    for (const auto& [button, type] : m_buttonAspects) {
        // A plain copy, since a structured binding cannot be captured by a lambda before C++20.
        const AspectType t = type;
        // clicked is not emitted by setChecked, so a preset selected through SetFrameAspect does
        // not come back to the observers as a choice.
        connect(button, &QAbstractButton::clicked, this, [this, t] {
            m_observers.Execute(&Adapters::ICropPanelObserver::OnAspectChanged, t);
            CropRotateStatisticsHandler::GetInstance().SetCropPresetChosen(StatisticsName(t));
        });
    }
    connect(m_frameOrientationButton, &QPushButton::clicked, this, [this] {
        // The new orientation is stored and shown before the observers run. Their call carries no
        // value, so an observer that reads GetFrameOrientation gets the new one. The checked
        // preset is not moved to the other page here.
        m_frameOrientation = m_frameOrientation == Landscape ? Portrait : Landscape;
        ShowPage();
        m_observers.Execute(&Adapters::ICropPanelObserver::OnFrameOrientationChanged);
        CropRotateStatisticsHandler::GetInstance().OnCropOrientationClicked();
    });
    // toggled also fires when code changes the box, so observers hear of both kinds of change;
    // only the statistics are held back by the flag.
    connect(m_keepAspectRatioCheckBox, &QCheckBox::toggled, this,
            [this](bool on) {
                m_observers.Execute(&Adapters::ICropPanelObserver::OnKeepProportionsAspectRatioChanged, on);
                if (!m_settingKeepAspect)
                    CropRotateStatisticsHandler::GetInstance().SetMaintainAspectRatioChecked(on);
            });
    m_keepAspectRatioLabel->SetEliding(false);
    // The caption acts for its box.
    connect(m_keepAspectRatioLabel, &GUI::MLabel::clicked, m_keepAspectRatioCheckBox, &QCheckBox::toggle);
    // Comes last because it writes to labels and buttons that must all exist by now.
    Retranslate();
}

CropPanel::~CropPanel() = default;

void CropPanel::RegisterEventHandler(Adapters::ICropPanelObserver* observer) { m_observers.Add(observer); }
void CropPanel::UnregisterEventHandler(Adapters::ICropPanelObserver* observer) { m_observers.Remove(observer); }

// Sets all the panel's texts from the stored resolution and original ratio. It runs at
// construction, on a language change and whenever either value changes, so a new visible text
// belongs here too.
void CropPanel::Retranslate()
{
    m_cropTitleLabel->setText(Tr("Crop"));
    const std::pair<QPushButton*, std::pair<const char*, const char*>> texts[] = {
        {m_aspectSixteenToNineButton, {"16:9", "YouTube"}},
        {m_aspectFourToThreeButton, {"4:3", "VK"}},
        {m_aspectThreeToTwoButton, {"3:2", nullptr}},
        {m_aspectOneToOneHButton, {"1:1", "Instagram"}},
        {m_aspectNineToSixteenButton, {"9:16", "Instagram stories and IGTV"}},
        {m_aspectThreeToFourButton, {"3:4", nullptr}},
        {m_aspectTwoToThreeButton, {"2:3", "Facebook"}},
        {m_aspectOneToOneVButton, {"1:1", "Instagram"}},
    };
    for (const auto& [button, t] : texts) {
        button->setText(Tr(t.first));
        // The second string is the tooltip; a null one clears it.
        button->setToolTip(t.second ? Tr(t.second) : QString());
    }
    // 0 and 0 stand for no known ratio and give the plain caption, while 16 and 9 give "Original
    // (16:9)".
    m_aspectAsOriginalButton->setText(m_originalAspectNum || m_originalAspectDen
                                          ? Tr("Original (%1:%2)").arg(m_originalAspectNum).arg(m_originalAspectDen)
                                          : Tr("Original"));
    m_frameOrientationLabel->setText(Tr("Crop frame orientation:"));
    m_keepAspectRatioLabel->SetOriginalText(Tr("Maintain aspect ratio"));
    m_outputResalutionLabel->setText(Tr("Output resolution: "));
    m_resolutionSizeLabel->setText(Tr("%1 x %2").arg(m_resolutionSize.first).arg(m_resolutionSize.second));
}

void CropPanel::ShowPage() { m_pages->setCurrentIndex(m_frameOrientation == Portrait ? 0 : 1); }

void CropPanel::KeepProportionsAspectRatio(bool keep)
{
    // The presenter's own updates are not the user's toggles.
    m_settingKeepAspect = true;
    // setChecked emits toggled before it returns, so the handler runs while the flag is still set.
    // If the box already has this state, nothing is emitted.
    m_keepAspectRatioCheckBox->setChecked(keep);
    m_settingKeepAspect = false;
}

void CropPanel::SetResolutionSize(const std::pair<unsigned, unsigned>& size)
{
    m_resolutionSize = size;
    Retranslate();
}

void CropPanel::SetOriginalAspectType(AspectType type)
{
    // The pair only feeds the caption of the "Original" button. Types without a case, AsOriginal
    // among them, reset it to 0 and 0.
    switch (type) {
    case SixteenToNine: m_originalAspectNum = 16, m_originalAspectDen = 9; break;
    case FourToThree: m_originalAspectNum = 4, m_originalAspectDen = 3; break;
    case ThreeToTwo: m_originalAspectNum = 3, m_originalAspectDen = 2; break;
    case OneToOne: m_originalAspectNum = 1, m_originalAspectDen = 1; break;
    default: m_originalAspectNum = 0, m_originalAspectDen = 0; break;
    }
    Retranslate();
}

QPushButton* CropPanel::GetAspectButton(AspectType type, FrameOrientation page) const
{
    // Only 1:1 has a button on each page, so page matters for this type alone; the others are
    // found by type whichever page they are on. None has no button and yields null.
    if (type == OneToOne)
        return page == Portrait ? m_aspectOneToOneVButton : m_aspectOneToOneHButton;
    for (const auto& [button, t] : m_buttonAspects)
        if (t == type)
            return static_cast<QPushButton*>(button);
    return nullptr;
}

void CropPanel::SetFrameAspect(AspectType type)
{
    if (type == None) {
        ResetSelectedAspect();
        return;
    }
    // The exclusive group unchecks the previous preset. For 1:1 the button depends on the current
    // orientation, so set the orientation before the aspect when both change.
    if (QPushButton* b = GetAspectButton(type, m_frameOrientation))
        b->setChecked(true);
}

// Unlike a click on the orientation button, this tells neither the observers nor the statistics.
void CropPanel::SetFrameOrientation(FrameOrientation orientation)
{
    m_frameOrientation = orientation;
    ShowPage();
}

void CropPanel::ResetSelectedAspect()
{
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for the
    // loop and must be restored afterwards, or several presets could be checked at once.
    m_buttonGroup->setExclusive(false);
    for (QAbstractButton* b : m_buttonGroup->buttons())
        b->setChecked(false);
    m_buttonGroup->setExclusive(true);
}

void CropPanel::changeEvent(QEvent* event)
{
    // The base class handles the event first; Qt sends LanguageChange when a translator is
    // installed or removed.
    GUI::MFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
}

}  // namespace Tavrin::Converter::Details
