/*
 * Builds the settings panel and serves two presenter interfaces with it: one for the factor
 * buttons and the warning, the other for the destination, Upscale and Stop buttons. Each interface
 * has its own map from control value to widget, used by the enable and visible calls, and its own
 * observer list, to which clicks are sent. A directory mediator supplies the output folder, which
 * is stored and then announced. A click on Upscale or Stop only notifies; the visible page follows
 * SetWindowState.
 */
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingEffectSettingsWindow.h"

#include "Gui/AddDestinationButton.h"
#include "GuiUtil/WidgetUtils.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/FrameHelpers.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/UpscaleButton.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Utils/AIUpscalingDirectoryMediator.h"
#include "src/Applications/Ostrane/Mediators/IWidgetProvider.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <map>

namespace Tavrin::Converter::AIUpscaling::Details {

using SettingsFace = Adapters::IAIUpscalingEffectSettingsWindowPresenter;
using ButtonsFace = Adapters::IAIUpscalingEffectButtonsPresenter;

namespace {

// The context string has to match the one in the translation files; without a matching translation
// Qt returns the source text itself.
QString Tr(const char* text) { return QCoreApplication::translate("AIUpscalingEffectSettingsWindow", text); }

// Names an object after its member and returns it, so creation and naming fit into one assignment.
// It needs nothing but setObjectName and therefore works for layouts as well as widgets.
template <class W>
W* Named(W* w, const char* member)
{
    w->setObjectName(Util::removeClassMemberPrefix(member));
    return w;
}

// An icon (from the theme) beside a word-wrapped label.
GUI::MFrame* MessageFrame(QLabel* label, const QString& name, QWidget* parent)
{
    // The caller creates the label and keeps its pointer for later text changes; this function
    // only places it.
    auto* frame = new GUI::MFrame(parent, "messageFrame");
    frame->setObjectName(name);
    auto* layout = new QHBoxLayout(frame);
    layout->setObjectName("messageLayout");
    auto* iconFrame = new GUI::MFrame(frame, "iconframe");
    auto* iconLayout = new QVBoxLayout(iconFrame);
    iconLayout->setObjectName("iconLayout");
    auto* icon = new QLabel(iconFrame);
    icon->setObjectName("icon");
    iconLayout->addWidget(icon);
    label->setWordWrap(true);
    layout->addWidget(iconFrame);
    // Factor 1 gives the spare width to the text; the stretch after it has factor 0.
    layout->addWidget(WrapWithMFrame(label, frame), 1);
    layout->addStretch();
    return frame;
}

}  // namespace

// Holds the panel's widgets and state, and doubles as the widget provider through which the
// mediator obtains the destination button.
struct AIUpscalingEffectSettingsWindow::Impl : IWidgetProvider {
    Core::EventHandlerList<Adapters::IAIUpscalingEffectButtonsPresenterObserver> buttonObservers;
    Core::EventHandlerList<Adapters::IAIUpscalingEffectSettingsWindowPresenterObserver> settingsObservers;
    QVBoxLayout* m_mainLayout = nullptr;
    QLabel* m_header = nullptr;
    QLabel* m_description = nullptr;
    QLabel* m_infoLabel = nullptr;
    QLabel* m_warningLabel = nullptr;
    QPushButton* m_upscaleButton = nullptr;
    QPushButton* m_stopButton = nullptr;
    QStackedWidget* m_stackedWidget = nullptr;
    UpscaleButton* m_2xUpscale = nullptr;
    UpscaleButton* m_4xUpscale = nullptr;
    UpscaleButton* m_8xUpscale = nullptr;
    GUI::AddDestinationButton* m_destinationButton = nullptr;
    QButtonGroup* group = nullptr;
    // The last folder the mediator announced, with native separators; empty until then.
    std::string selectedDirectory;
    // The two Control enums are separate types whose values may coincide, so each has its own map.
    // The pointers do not own the widgets; those belong to the Qt parent tree.
    std::map<SettingsFace::Control, QWidget*> settingsControls;
    std::map<ButtonsFace::Control, QWidget*> buttonControls;
    Utils::AIUpscalingDirectoryMediator* mediator = nullptr;

    GUI::ButtonWithMenu* GetDestinationButton() const override { return m_destinationButton; }
    void ShowErrorBox(const QString&, const QString&) const override {}

    // Sets all the panel's texts, so it may run only once every widget exists. A new label or
    // button needs a line here, or it keeps its old language after a switch.
    void Retranslate()
    {
        m_header->setText(Tr("AI Upscaling"));
        m_description->setText(Tr("Increase the resolution without loss of quality"));
        m_2xUpscale->setText(Tr("2x"));
        m_4xUpscale->setText(Tr("4x"));
        m_8xUpscale->setText(Tr("8x"));
        m_infoLabel->setText(Tr("Recommended resolution: lower than 1920\u00d71080"));
        m_warningLabel->setText(Tr("The file resolution is higher than recommended. Processing will take longer"));
        m_upscaleButton->setText(Tr("Upscale"));
        m_stopButton->setText(Tr("Stop"));
        m_destinationButton->setText(Tr("Save to..."));
        m_destinationButton->setToolTip(Tr("Select path to save video, audio and image files."));
        // The destination button is also told to refresh texts of its own, beyond the caption and
        // tooltip set here.
        m_destinationButton->Retranslate();
    }
};

AIUpscalingEffectSettingsWindow::AIUpscalingEffectSettingsWindow(QWidget* parent)
    : GUI::MFrame(parent, "effectSettingsWindow"), m_impl(MakePropagateConst<Impl>())
{
    Impl& d = *m_impl;
    // The widgets start as children of the panel; adding one to the layout of an inner frame later
    // moves it under that frame.
    d.m_mainLayout = Named(new QVBoxLayout(this), "m_mainLayout");
    d.m_header = Named(new QLabel(this), "m_header");
    d.m_description = Named(new QLabel(this), "m_description");
    d.m_infoLabel = Named(new QLabel(this), "m_infoLabel");
    d.m_warningLabel = Named(new QLabel(this), "m_warningLabel");
    d.m_upscaleButton = Named(new QPushButton(this), "m_upscaleButton");
    d.m_stopButton = Named(new QPushButton(this), "m_stopButton");
    d.m_stackedWidget = Named(new QStackedWidget(this), "m_stackedWidget");
    d.m_2xUpscale = Named(new UpscaleButton(this), "m_2xUpscale");
    d.m_4xUpscale = Named(new UpscaleButton(this), "m_4xUpscale");
    d.m_8xUpscale = Named(new UpscaleButton(this), "m_8xUpscale");
    d.m_destinationButton = Named(new GUI::AddDestinationButton(this), "m_destinationButton");
    d.group = new QButtonGroup(this);
    d.m_header->setWordWrap(true);
    d.m_description->setWordWrap(true);

    d.m_mainLayout->addWidget(WrapWithMFrame(d.m_header, this));
    d.m_mainLayout->addWidget(WrapWithMFrame(d.m_description, this));
    auto* factors = new GUI::MFrame(this, "upscaleFrames");
    auto* factorsLayout = new QHBoxLayout(factors);
    factorsLayout->setObjectName("upscaleFramesLayout");
    factorsLayout->addStretch();
    int id = 0;
    // The position in this list is used both as the group id and as the Control value: 2x gets 0,
    // 4x gets 1, 8x gets 2. The factor values of SettingsFace::Control must keep this order, or a
    // call for one factor would reach another button.
    for (UpscaleButton* b : {d.m_2xUpscale, d.m_4xUpscale, d.m_8xUpscale}) {
        b->setCheckable(true);
        factorsLayout->addWidget(b);
        d.group->addButton(b, id);
        d.settingsControls[static_cast<SettingsFace::Control>(id++)] = b;
    }
    // Checking one factor unchecks the others, and a click on the checked one leaves it checked.
    d.group->setExclusive(true);
    factorsLayout->addStretch();
    d.m_mainLayout->addWidget(factors);
    d.m_mainLayout->addWidget(MessageFrame(d.m_infoLabel, "infoFrame", this));
    // The map gets the whole frame and not just the label, so hiding the warning removes its icon
    // too.
    GUI::MFrame* warning = MessageFrame(d.m_warningLabel, "warningFrame", this);
    d.settingsControls[SettingsFace::CONTROL_WARNING] = warning;
    d.m_mainLayout->addWidget(warning);
    d.m_mainLayout->addStretch();
    auto* buttons = new GUI::MFrame(this, "buttonsFrame");
    auto* buttonsLayout = new QVBoxLayout(buttons);
    buttonsLayout->setObjectName("buttonsLayout");
    buttonsLayout->addWidget(d.m_destinationButton);
    buttonsLayout->addWidget(d.m_stackedWidget);
    // The order of these two calls fixes the page numbers: Stop is page 0 and Upscale is page 1.
    // SetWindowState uses the state's value as the page index, so the enum and this order must
    // change together.
    d.m_stackedWidget->addWidget(WrapWithMFrame(d.m_stopButton, d.m_stackedWidget));
    d.m_stackedWidget->addWidget(WrapWithMFrame(d.m_upscaleButton, d.m_stackedWidget));
    d.m_stackedWidget->setCurrentIndex(1);
    // A fixed vertical policy holds the stack at its preferred height, leaving spare height to the
    // stretch above.
    d.m_stackedWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    d.m_destinationButton->setFocusPolicy(Qt::NoFocus);
    Util::ApplyWidgetStyle(d.m_upscaleButton, "activeButton", "styleHint");
    d.buttonControls[ButtonsFace::CONTROL_DESTINATION] = d.m_destinationButton;
    d.buttonControls[ButtonsFace::CONTROL_UPSCALE] = d.m_upscaleButton;
    d.buttonControls[ButtonsFace::CONTROL_STOP] = d.m_stopButton;
    d.m_mainLayout->addWidget(buttons);

    d.Retranslate();
    UseFusion(d.m_upscaleButton);

    // Created after the destination button because d hands that button to the mediator.
    d.mediator = new Utils::AIUpscalingDirectoryMediator(*this, d, this);
    // The folder is stored before the observers are called, so one that asks
    // GetSelectedDestinationDirectory from its handler already gets the new value. The stored
    // string has native separators: on Windows "C:/Video" is kept as "C:\Video", while the
    // observers get a path built from the original text.
    connect(d.mediator, &Utils::AIUpscalingDirectoryMediator::DestinationDirectoryChanged, this, [this](const QString& path, bool) {
        const std::string folder = QDir::toNativeSeparators(path).toStdString();
        m_impl->selectedDirectory = folder;
        const ioPath p = ioPath::from(path);
        m_impl->buttonObservers.ForEach([&](Adapters::IAIUpscalingEffectButtonsPresenterObserver* o) { o->OnChangeOutputDirectoryRequested(p); });
    });
    // Init follows the connect so that a folder announced during it is stored. No observer can be
    // registered yet, so the first folder has to be read through GetSelectedDestinationDirectory.
    d.mediator->Init();
    connect(d.m_destinationButton, &GUI::AddDestinationButton::AddDirectoryRequested, d.mediator,
            &Utils::AIUpscalingDirectoryMediator::OnDestinationBrowseClicked);
    // The signal used is clicked, which setChecked does not emit, so SetSelectedScaleFactor causes
    // no new request to the observers.
    connect(d.m_2xUpscale, &QAbstractButton::clicked, this, [this] {
        m_impl->settingsObservers.ForEach([](auto* o) { o->OnX2UpscaleRequested(); });
    });
    connect(d.m_4xUpscale, &QAbstractButton::clicked, this, [this] {
        m_impl->settingsObservers.ForEach([](auto* o) { o->OnX4UpscaleRequested(); });
    });
    connect(d.m_8xUpscale, &QAbstractButton::clicked, this, [this] {
        m_impl->settingsObservers.ForEach([](auto* o) { o->OnX8UpscaleRequested(); });
    });
    connect(d.m_upscaleButton, &QAbstractButton::clicked, this, [this] {
        m_impl->buttonObservers.ForEach([](auto* o) { o->OnUpscaleStartRequested(); });
    });
    connect(d.m_stopButton, &QAbstractButton::clicked, this, [this] {
        m_impl->buttonObservers.ForEach([](auto* o) { o->OnUpscaleStopRequested(); });
    });
    d.m_upscaleButton->setFocusPolicy(Qt::NoFocus);
    d.m_stopButton->setFocusPolicy(Qt::NoFocus);
}

AIUpscalingEffectSettingsWindow::~AIUpscalingEffectSettingsWindow()
{
    // As a child object the mediator would otherwise be deleted by the QObject destructor, when
    // the Impl it was given by reference no longer exists.
    delete m_impl->mediator;  // saves its history while the panel still stands
    m_impl->mediator = nullptr;
}

// The observer's type selects the overload and with it the list; an object that implements both
// interfaces has to be registered once for each.
void AIUpscalingEffectSettingsWindow::RegisterEventHandler(Adapters::IAIUpscalingEffectSettingsWindowPresenterObserver* o)
{
    m_impl->settingsObservers.Add(o);
}
void AIUpscalingEffectSettingsWindow::UnregisterEventHandler(Adapters::IAIUpscalingEffectSettingsWindowPresenterObserver* o)
{
    m_impl->settingsObservers.Remove(o);
}
void AIUpscalingEffectSettingsWindow::RegisterEventHandler(Adapters::IAIUpscalingEffectButtonsPresenterObserver* o)
{
    m_impl->buttonObservers.Add(o);
}
void AIUpscalingEffectSettingsWindow::UnregisterEventHandler(Adapters::IAIUpscalingEffectButtonsPresenterObserver* o)
{
    m_impl->buttonObservers.Remove(o);
}

// A control without an entry in the map is ignored. The enum type decides between this overload
// and the one for the buttons.
void AIUpscalingEffectSettingsWindow::SetControlEnabled(SettingsFace::Control control, bool enabled)
{
    if (const auto it = m_impl->settingsControls.find(control); it != m_impl->settingsControls.end())
        it->second->setEnabled(enabled);
}

// For CONTROL_WARNING this shows or hides the complete message frame.
void AIUpscalingEffectSettingsWindow::SetControlVisible(SettingsFace::Control control, bool visible)
{
    if (const auto it = m_impl->settingsControls.find(control); it != m_impl->settingsControls.end())
        it->second->setVisible(visible);
}

void AIUpscalingEffectSettingsWindow::SetSelectedScaleFactor(Converter::Entity::ScaleFactor factor)
{
    // A factor without a button yields null and leaves the selection as it was. Otherwise the
    // exclusive group unchecks the previous button.
    if (QAbstractButton* b = FactorButton(factor))
        b->setChecked(true);
}

void AIUpscalingEffectSettingsWindow::SetWindowState(WindowState state)
{
    // Only the two states that have a page are used as an index; any other value keeps the current
    // page.
    if (state == STATE_STOP || state == STATE_UPSCALE)
        m_impl->m_stackedWidget->setCurrentIndex(state);
}

void AIUpscalingEffectSettingsWindow::SetControlEnabled(ButtonsFace::Control control, bool enabled)
{
    if (const auto it = m_impl->buttonControls.find(control); it != m_impl->buttonControls.end())
        it->second->setEnabled(enabled);
}

std::string AIUpscalingEffectSettingsWindow::GetSelectedDestinationDirectory() const { return m_impl->selectedDirectory; }

// The single place that maps a factor to its button; a new factor needs a case here as well as a
// button in the constructor's list.
QAbstractButton* AIUpscalingEffectSettingsWindow::FactorButton(Converter::Entity::ScaleFactor factor) const
{
    switch (factor) {
    case Converter::Entity::SCALE_X2: return m_impl->m_2xUpscale;
    case Converter::Entity::SCALE_X4: return m_impl->m_4xUpscale;
    case Converter::Entity::SCALE_X8: return m_impl->m_8xUpscale;
    default: return nullptr;
    }
}

QAbstractButton* AIUpscalingEffectSettingsWindow::UpscaleButtonWidget() const { return m_impl->m_upscaleButton; }
QAbstractButton* AIUpscalingEffectSettingsWindow::StopButtonWidget() const { return m_impl->m_stopButton; }
GUI::AddDestinationButton* AIUpscalingEffectSettingsWindow::DestinationButton() const { return m_impl->m_destinationButton; }
// at() would throw for a missing key, but the constructor always adds this entry.
QWidget* AIUpscalingEffectSettingsWindow::WarningFrame() const { return m_impl->settingsControls.at(SettingsFace::CONTROL_WARNING); }
// Returns 0 while Stop is shown and 1 while Upscale is shown.
int AIUpscalingEffectSettingsWindow::CurrentPage() const { return m_impl->m_stackedWidget->currentIndex(); }

void AIUpscalingEffectSettingsWindow::changeEvent(QEvent* event)
{
    // The captions are plain copies of translated strings, so they have to be set again after a
    // language switch.
    if (event->type() == QEvent::LanguageChange)
        m_impl->Retranslate();
    GUI::MFrame::changeEvent(event);
}

}  // namespace Tavrin::Converter::AIUpscaling::Details
