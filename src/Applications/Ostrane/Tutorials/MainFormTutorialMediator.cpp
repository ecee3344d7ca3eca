/*
 * Builds the main window's help tree and keeps it in step with the screen. The tree has an area
 * for the presets panel, one for the bottom panel, and the list row's area, which
 * ItemTutorialMediator adds and removes. An event filter on the presets panel moves the toggle
 * hint between the two fixed areas and takes the presets area out while the panel is hidden.
 * Expansion signals from the nodes are turned into statistics once a handler is set, and a running
 * conversion closes the help window. The outer class filters the main form's events to renew the
 * texts on a language change.
 */
#include "src/Applications/Ostrane/Tutorials/MainFormTutorialMediator.h"

#include "HelpSystem/HelpWindow.h"
#include "HelpSystem/TooltipComponent.h"
#include "HelpSystem/TutorialAreaComponent.h"
#include "HelpSystem/TutorialIterator.h"
#include "Transcoder/ITranscoderModelEvent.h"
#include "Transcoder/TranscoderModel.h"
#include "Transcoder/TranscoderModelEventGUIAdapter.h"
#include "src/Applications/Ostrane/DragDropListView.h"
#include "src/Applications/Ostrane/MainForm.h"
#include "src/Applications/Ostrane/Statistics/StatisticsHandler.h"
#include "src/Applications/Ostrane/Tutorials/ItemTutorialMediator.h"
#include "src/Applications/Ostrane/Tutorials/TutorialIds.h"
#include "src/Applications/Ostrane/Tutorials/TutorialTargets.h"
#include "src/Applications/Ostrane/Utils/LogicError.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <map>

namespace Tavrin::Converter {

namespace {

using HelpSystem::TutorialComponent;
using Node = std::shared_ptr<TutorialComponent>;
using Placement = GUI::PlacementUtils::Placement;

constexpr Placement kAreaPlacement = static_cast<Placement>(12);
constexpr Placement kHintPlacement = static_cast<Placement>(1);
// Room above the bottom panel for the toggle button while the presets panel is hidden.
constexpr int kToggleRoom = 30;

}  // namespace

// The QObject base lets it filter the presets panel's events and receive the nodes' signals.
class MainFormTutorialMediator::Impl : public QObject, public ITranscoderModelEvent {
public:
    // Widgets are looked up by object name, so the form's children must exist by now. A missing
    // file list or presets panel throws.
    Impl(MainForm& mainForm, TranscoderModel& model)
        : m_mainForm(mainForm), m_model(model), m_adapter(*this)
    {
        m_model.RegisterEventHandler(&m_adapter);
        m_helpWindow = std::make_shared<HelpSystem::HelpWindow>(m_mainForm.centralWidget());

        auto* listView = m_mainForm.findChild<DragDropListView*>(QStringLiteral("files"));
        if (!listView)
            TAVRIN_THROW_LOGIC_ERROR("File list is missing!!");
        // May add its row area at once, when the list already holds a fitting item. The calls at
        // the end of this constructor reach that area too.
        m_itemTutorial = std::make_unique<ItemTutorialMediator>(m_model, listView, m_helpWindow,
                                                                m_helpWindow->GetTargetHighlighter());

        m_presetsPanel = m_mainForm.findChild<QWidget*>(QStringLiteral("presetsPanel"));
        if (!m_presetsPanel)
            TAVRIN_THROW_LOGIC_ERROR("Presets panel is missing!!");
        // The panel may start collapsed: the tree follows what is on screen.
        m_presetsMinimized = m_presetsPanel->isHidden();
        // Reports the panel's Show and Hide events to eventFilter below.
        m_presetsPanel->installEventFilter(this);
        m_presetsArea = std::make_shared<HelpSystem::TutorialAreaComponent>(
            ID_PRESETS_TUTORIAL, TargetByNames(&m_mainForm, {QStringLiteral("presetsPanel")}, QMargins()),
            Highlighter(), kAreaPlacement);
        // Tab buttons are chosen by a name pattern instead of a list; at least one character must
        // stand before "TabButton".
        m_presetsArea->AddChild(CreateTooltip(
            ID_PRESETS_TABS, TargetByExpressions(&m_mainForm, {QRegularExpression(QStringLiteral(".+TabButton"))}, {})));
        m_presetsArea->AddChild(CreateTooltip(ID_PRESETS_PRESETS, Target({"presetsGroupBox"}, QMargins(-14, 0, -14, 0))));
        m_presetsArea->AddChild(CreateTooltip(ID_PRESETS_SEARCH, Target({"search"}, QMargins(1, 1, 1, 1))));
        m_presetsArea->AddChild(CreateTooltip(ID_PRESETS_DETECT, Target({"deviceDetectButton"}, QMargins(0, 0, 0, -4))));
        m_helpWindow->AddChild(m_presetsArea);

        m_bottomArea = std::make_shared<HelpSystem::TutorialAreaComponent>(
            ID_BOTTOM_PANEL_TUTORIAL, Target({"bottomPanelContents"}, QMargins()), Highlighter(), kAreaPlacement);
        m_bottomArea->AddChild(CreateTooltip(ID_BOTTOM_PANEL_CURRENT_PRESET,
                                             Target({"presetIconLabel", "presetNameLabel"}, QMargins(0, 0, 2, 0))));
        m_bottomArea->AddChild(CreateTooltip(ID_BOTTOM_PANEL_ADVANCED_SETTINGS, Target({"presetSettingsButton"}, {})));
        m_bottomArea->AddChild(CreateTooltip(ID_BOTTOM_PANEL_OUTPUT_DESTINATION, Target({"addDestinationButton"}, {})));
        m_bottomArea->AddChild(
            CreateTooltip(ID_BOTTOM_PANEL_JOIN_FILES, Target({"joinLabel", "joinCheckBox"}, QMargins(0, 0, 2, 0))));
        m_bottomArea->AddChild(CreateTooltip(ID_BOTTOM_PANEL_START_CONVERTING, Target({"start"}, {})));
        // Belongs to no area yet. OnPresetsMinimizedChanged puts it into the one that fits the
        // panel's state.
        m_toggleHint = CreateTooltip(ID_TOGGLE_PRESETS, Target({"minimizePanelButton"}, {}));
        m_helpWindow->AddChild(m_bottomArea);

        // The order matters: the toggle hint must be in its area before the texts are handed out
        // along the tree, and the statistics are connected last, when the tree is complete.
        OnPresetsMinimizedChanged();
        UpdateTranslations();
        InitHelpWindowStatistic();
    }

    ~Impl() override
    {
        m_model.UnregisterEventHandler(&m_adapter);
        // Dropped early, so that expansion signals during the teardown find no handler and are not
        // counted.
        m_statistics.reset();
        m_itemTutorial.reset();
        // The panel may already be gone, in which case the QPointer is null.
        if (m_presetsPanel)
            m_presetsPanel->removeEventFilter(this);
    }

    Node GetRoot() const { return m_helpWindow; }
    MainForm& GetMainForm() { return m_mainForm; }
    void SetStatistics(const std::shared_ptr<StatisticsHandler>& handler) { m_statistics = handler; }

    void OpenHelpWindow()
    {
        m_helpWindow->SetExpanded(true);
        // The opening is reported here, where its source is known. The ExpandedChanged handler
        // reports only the closing.
        if (m_statistics)
            m_statistics->TrackHelpWindowOpened(StatisticsHandler::TutorialOpenSource::HintButton);
    }

    // Rebuilds the text table in the current language, then hands the texts to the hints. The
    // hints were created with empty texts, so the constructor needs this call as well.
    void UpdateTranslations()
    {
        const auto t = [](const char* text) { return QCoreApplication::translate("Tutorial", text); };
        m_texts = {
            {ID_BOTTOM_PANEL_CURRENT_PRESET, t("This is the currently selected conversion preset.")},
            {ID_BOTTOM_PANEL_ADVANCED_SETTINGS, t("Create a custom conversion preset for any type of file.")},
            {ID_BOTTOM_PANEL_OUTPUT_DESTINATION, t("Save your files quickly after choosing an output folder.")},
            {ID_BOTTOM_PANEL_START_CONVERTING, t("To start conversion, click CONVERT.")},
            {ID_PRESETS_TABS, t("Select the preset category.")},
            {ID_PRESETS_PRESETS, t("Select the needed preset for conversion.")},
            {ID_PRESETS_SEARCH, t("To search quickly, enter a format or device name.")},
            {ID_PRESETS_DETECT,
             t("To automatically set the optimal conversion settings for your device, connect it via USB.")},
            {ID_TOGGLE_PRESETS, t("Click to hide/show the preset panel.")},
            {ID_BOTTOM_PANEL_JOIN_FILES, t("To merge all files in the list, click the slider.")},
        };
        // The row's hints have their own table in ItemTutorialMediator. Their ids are not in
        // m_texts, so the walk below leaves them as they are.
        m_itemTutorial->Retranslate();
        const auto setText = [this](const Node& node) {
            auto* tooltip = qobject_cast<HelpSystem::TooltipComponent*>(node.get());
            // The end iterator covers both a node that is no tooltip and an id without a text, so
            // the tooltip pointer is used only when it is set.
            const auto text = tooltip ? m_texts.find(tooltip->GetID()) : m_texts.end();
            if (text != m_texts.end())
                tooltip->SetText(text->second);
        };
        HelpSystem::TutorialIterator::ForEachTreeNode(m_helpWindow, setText);
        // Out of the tree while the panel is hidden, its hints must still speak the language
        // when it comes back.
        if (!m_helpWindow->HasChild(m_presetsArea))
            HelpSystem::TutorialIterator::ForEachTreeNode(m_presetsArea, setText);
    }

    // Tooltips are reported only when they open, areas when they open and when they close. Other
    // nodes, and calls before a handler is set, are ignored.
    void ReportNodeExpanded(TutorialComponent* node, bool expanded)
    {
        if (!m_statistics || !node)
            return;
        if (qobject_cast<HelpSystem::TooltipComponent*>(node)) {
            if (expanded)
                m_statistics->TrackHelpWindowHintChanged(node->GetID());
        } else if (qobject_cast<HelpSystem::TutorialAreaComponent*>(node)) {
            if (expanded)
                m_statistics->TrackHelpWindowAreaOpened(node->GetID());
            else
                m_statistics->TrackHelpWindowAreaClosed(node->GetID());
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_presetsPanel.data()) {
            // The flag lets only a change of state through: a second Hide while it is already set
            // does nothing. The event itself is passed on in every case.
            if (event->type() == QEvent::Hide && !m_presetsMinimized) {
                m_presetsMinimized = true;
                OnPresetsMinimizedChanged();
            } else if (event->type() == QEvent::Show && m_presetsMinimized) {
                m_presetsMinimized = false;
                OnPresetsMinimizedChanged();
            }
        }
        return QObject::eventFilter(watched, event);
    }

    // ITranscoderModelEvent, on the GUI thread through the adapter: a batch starting closes
    // the help window.
    void OnModelStatusChanged(std::uint32_t status) override
    {
        // The status is a set of bits, so the converting bit is tested alone, whatever else is
        // set.
        if (status & TranscoderModel::StatusConverting)
            m_helpWindow->SetExpanded(false);
    }
    // Nothing to do for items here: ItemTutorialMediator registers with the model itself and
    // follows them.
    void OnItemAdded(std::uint32_t) override {}
    void OnItemListAdded(const std::vector<std::uint32_t>&) override {}
    void OnItemChanged(std::uint32_t) override {}
    void OnItemRemoved(std::uint32_t) override {}
    void OnAllTranscodingCompleted(bool, const std::vector<ioPath>&) override {}
    void OnAllTranscodingAborted(const std::vector<ioPath>&) override {}

private:
    std::shared_ptr<HelpSystem::ITargetHighlighter> Highlighter() const { return m_helpWindow->GetTargetHighlighter(); }

    // Looks the widgets up in the main form at the time of the call, so a new call is needed to
    // pick up widgets created later.
    GUI::Target Target(std::initializer_list<const char*> names, const QMargins& margins) const
    {
        std::vector<QString> list;
        for (const char* name : names)
            list.push_back(QString::fromLatin1(name));
        return TargetByNames(&m_mainForm, list, margins);
    }

    // The text is left empty for UpdateTranslations to fill in by id.
    Node CreateTooltip(const ID& id, const GUI::Target& target) const
    {
        return std::make_shared<HelpSystem::TooltipComponent>(id, QString(), target, Highlighter(), kHintPlacement);
    }

    // Brings the tree in line with m_presetsMinimized. Hidden panel: the toggle hint goes to the
    // bottom area and the presets area leaves the window. Visible panel: the hint returns and the
    // presets area is put back. The HasChild checks allow repeated calls, such as the first one
    // from the constructor.
    void OnPresetsMinimizedChanged()
    {
        GUI::Target bottomTarget = Target({"bottomPanelContents"}, QMargins());
        const GUI::Target presetsTarget = Target({"presetsPanel"}, QMargins());
        if (m_presetsMinimized) {
            if (!m_bottomArea->HasChild(m_toggleHint)) {
                m_presetsArea->RemoveChild(m_toggleHint);
                m_bottomArea->AddChild(m_toggleHint);
            }
            // Keeps the same widgets and sets only the top margin, to 30.
            bottomTarget = GUI::Target(bottomTarget.GetWidgets(), QMargins(0, kToggleRoom, 0, 0));
            // m_presetsArea still owns the area, so it and its hints survive outside the tree
            // until the panel is shown.
            m_helpWindow->RemoveChild(m_presetsArea);
        } else {
            if (!m_presetsArea->HasChild(m_toggleHint)) {
                m_bottomArea->RemoveChild(m_toggleHint);
                m_presetsArea->AddChild(m_toggleHint);
            }
            if (!m_helpWindow->HasChild(m_presetsArea)) {
                // The presets area goes back directly before the bottom area. With the row's area
                // at 0 and the bottom area at 1, it is inserted at 1 and the bottom area moves to
                // 2. If the bottom area is not in the window, it goes to the end.
                int position = m_helpWindow->IndexOfChild(m_bottomArea.get());
                if (position < 0)
                    position = m_helpWindow->GetChildCount();
                m_helpWindow->AddChild(m_presetsArea, position);
            }
        }
        // Targets are set on both areas in either state, so the presets area is up to date even
        // while it is out of the tree.
        m_bottomArea->SetTarget(bottomTarget);
        m_presetsArea->SetTarget(presetsTarget);
    }

    void WatchTree(const Node& root)
    {
        HelpSystem::TutorialIterator::ForEachTreeNode(root, [this](const Node& node) {
            // The lambda holds a raw pointer, so the connection does not keep the node alive. It
            // cannot outlast the node either, because the node is the sender.
            TutorialComponent* raw = node.get();
            connect(raw, &TutorialComponent::ExpandedChanged, this,
                    [this, raw](bool expanded) { ReportNodeExpanded(raw, expanded); });
        });
    }

    void UnwatchTree(const Node& root)
    {
        HelpSystem::TutorialIterator::ForEachTreeNode(root, [this](const Node& node) {
            // A null slot cuts every connection from this signal to this object, which is how the
            // lambdas connected in WatchTree are reached without storing their handles.
            disconnect(node.get(), &TutorialComponent::ExpandedChanged, this, nullptr);
        });
    }

    void InitHelpWindowStatistic()
    {
        WatchTree(m_helpWindow);
        // The window's own signal is handled apart from its nodes, to report that the help was
        // closed.
        connect(
            m_helpWindow.get(), &TutorialComponent::ExpandedChanged, this,
            [this](bool expanded) {
                if (!expanded && m_statistics)
                    m_statistics->TrackHelpWindowClosed();
            },
            Qt::DirectConnection);
        // Areas come and go while the program runs, with the top row or the presets panel. The
        // whole branch under a new child is watched, and released again when it is removed.
        connect(m_helpWindow.get(), &TutorialComponent::ChildAdded, this, [this](const Node& child) { WatchTree(child); },
                Qt::DirectConnection);
        connect(m_helpWindow.get(), &TutorialComponent::ChildRemoved, this,
                [this](const Node& child) { UnwatchTree(child); }, Qt::DirectConnection);
    }

    MainForm& m_mainForm;
    TranscoderModel& m_model;
    // Shared with whoever calls GetRootTutorial, so the tree may live longer than this object.
    std::shared_ptr<HelpSystem::HelpWindow> m_helpWindow;
    Node m_bottomArea;
    // Held here as well as in the tree, because the area is out of the tree while the panel is
    // hidden.
    Node m_presetsArea;
    // Sits in either the bottom or the presets area, depending on m_presetsMinimized.
    Node m_toggleHint;
    QPointer<QWidget> m_presetsPanel;
    // Hint texts in the current language, by id, without those of the list row.
    std::map<ID, QString> m_texts;
    // The panel state the tree was last built for, compared in eventFilter to spot a change.
    bool m_presetsMinimized = false;
    std::unique_ptr<ItemTutorialMediator> m_itemTutorial;
    TranscoderModelEventGUIAdapter m_adapter;
    // Null until SetStatistics is called; each use checks it.
    std::shared_ptr<StatisticsHandler> m_statistics;
};

MainFormTutorialMediator::MainFormTutorialMediator(MainForm& mainForm, TranscoderModel& model)
    : m_impl(std::make_unique<Impl>(mainForm, model))
{
    // This filter serves language changes only. The presets panel has a separate one in Impl.
    mainForm.installEventFilter(this);
    connect(&mainForm, &MainForm::OpenHelpWindow, this, &MainFormTutorialMediator::OpenHelpWindow);
}

MainFormTutorialMediator::~MainFormTutorialMediator()
{
    // The window outlives its tutorials.
    m_impl->GetMainForm().removeEventFilter(this);
}

std::shared_ptr<HelpSystem::TutorialComponent> MainFormTutorialMediator::GetRootTutorial() const
{
    return m_impl->GetRoot();
}

void MainFormTutorialMediator::SetStatisticHandler(const std::shared_ptr<StatisticsHandler>& handler)
{
    m_impl->SetStatistics(handler);
}

void MainFormTutorialMediator::OpenHelpWindow() { m_impl->OpenHelpWindow(); }

bool MainFormTutorialMediator::eventFilter(QObject* watched, QEvent* event)
{
    // Other watched events pass through untouched, and the language change also goes on to the
    // form, which can renew its own texts.
    if (event->type() == QEvent::LanguageChange && qobject_cast<MainForm*>(watched))
        m_impl->UpdateTranslations();
    return QObject::eventFilter(watched, event);
}

}  // namespace Tavrin::Converter
