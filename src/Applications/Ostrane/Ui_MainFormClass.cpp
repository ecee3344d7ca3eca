/*
 * Builds the main window's tree of actions, widgets, layouts and menus and fills in its texts.
 * setupUi runs first and once: it creates the actions, then the central widget from top to bottom,
 * then the menus that take those actions, calls retranslateUi for the displayed texts, and
 * connects slots last. The members are plain pointers into this tree, whose objects belong to
 * their Qt parents and die with the window. retranslateUi creates nothing and can run again when
 * the language changes. Object names are part of the contract, since slots and help hints are
 * found by them.
 */
#include "src/Applications/Ostrane/Ui_MainFormClass.h"

#include "Gui/AddDestinationButton.h"
#include "Gui/Details/DragAndDropArea.h"
#include "Gui/IconButton.h"
#include "Gui/MFrame.h"
#include "src/Applications/Ostrane/DragDropListView.h"
#include "src/Applications/Ostrane/FilePreloading/FilePreloadingWidget.h"
#include "src/Applications/Ostrane/Presets/PresetsWidget.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/ItemListHeader.h"
#include "src/Applications/Ostrane/Tutorials/IntroTutorialPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The window is the parent and deletes the action. That alone shows it nowhere: it appears, and a
// shortcut of its own works, once it is added to a menu or another widget. The object name is what
// connectSlotsByName matches, as in on_actionStop_triggered.
QAction* MakeAction(QMainWindow* window, const char* name)
{
    auto* action = new QAction(window);
    action->setObjectName(QLatin1String(name));
    return action;
}

// Creates a named child of parent; W needs a constructor that takes a QWidget*. Being a child
// gives ownership, not a place: until a layout, a stacked widget or setCentralWidget takes the
// widget, it sits at the parent's top left corner. Names are read as Latin-1, so keep them to
// plain ASCII.
template <class W>
W* Make(QWidget* parent, const char* name)
{
    auto* widget = new W(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Passing the owner to the constructor installs the layout on it, and a widget takes only one, so
// an owner may go through here once. Spacing and margins are set outright, which stops the style's
// defaults from applying. A call without margins gets 11 pixels on each side, so a frame 100
// pixels wide leaves at most 78 for its content.
template <class L>
L* MakeLayout(QWidget* owner, const char* name, int spacing, QMargins margins = QMargins(11, 11, 11, 11))
{
    auto* layout = new L(owner);
    layout->setObjectName(QLatin1String(name));
    layout->setSpacing(spacing);
    layout->setContentsMargins(margins);
    return layout;
}

void Policy(QWidget* widget, QSizePolicy::Policy h, QSizePolicy::Policy v)
{
    QSizePolicy policy(h, v);
    // setSizePolicy replaces the policy as a whole, and a fresh QSizePolicy has height-for-width
    // off. Copying the flag keeps a widget whose height follows its width, such as a word-wrapped
    // label, working. Stretch factors are not copied and go back to 0.
    policy.setHeightForWidth(widget->sizePolicy().hasHeightForWidth());
    widget->setSizePolicy(policy);
}

// The context must equal the one in the translation files; without a match, translate returns the
// English source text. It is fixed here, so it holds even when the window carries another object
// name.
QString T(const char* text) { return QCoreApplication::translate("MainFormClass", text); }

}  // namespace

// Needs a window that has not been set up before: a second call would build another set of
// children and point the members at it. The order matters, since parents come before children,
// pages before the calls that pick one by index, and all members before retranslateUi.
void Ui_MainFormClass::setupUi(QMainWindow* window)
{
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("MainFormClass"));
    window->resize(994, 449);
    // Keeps QMainWindow from offering its own right-click menu for tool bars and docks. files and
    // dragFilesArea choose CustomContextMenu instead and answer a right click with the
    // customContextMenuRequested signal.
    window->setContextMenuPolicy(Qt::NoContextMenu);

    action_About_Tavrin_Ostrane = MakeAction(window, "action_About_Tavrin_Ostrane");
    // On macOS Qt guesses from a text such as About, Preferences or Quit that an action belongs in
    // the application menu and moves it there. NoRole switches the guess off, so the action stays
    // in the menu it is added to.
    action_About_Tavrin_Ostrane->setMenuRole(QAction::NoRole);
    action_Preferences = MakeAction(window, "action_Preferences");
    action_Check_For_Updates_mac = MakeAction(window, "action_Check_For_Updates_mac");
    action_Hide = MakeAction(window, "action_Hide");
    action_Hide_Others = MakeAction(window, "action_Hide_Others");
    action_Quit_Tavrin_Ostrane = MakeAction(window, "action_Quit_Tavrin_Ostrane");
    action_Quit_Tavrin_Ostrane->setMenuRole(QAction::NoRole);
    actionHelp_Topics = MakeAction(window, "actionHelp_Topics");
    actionHelp_Topics->setVisible(false);
    // actionId and hotkey are dynamic properties: Qt stores them but does not act on them, so F1
    // triggers nothing until some code reads the property and makes a shortcut of it. The readable
    // name that goes with an actionId is set in retranslateUi because it changes with the
    // language.
    actionHelp_Topics->setProperty("actionId", QStringLiteral("Help"));
    actionHelp_Topics->setProperty("hotkey", QStringLiteral("F1"));
    actionFAQ2 = MakeAction(window, "actionFAQ2");
    actionFAQ2->setVisible(false);
    actionFAQ2->setProperty("actionId", QStringLiteral("#FAQ"));
    actionHelp = MakeAction(window, "actionHelp");
    actionFAQ = MakeAction(window, "actionFAQ");
    actionVisit_Homepage = MakeAction(window, "actionVisit_Homepage");
    actionVisit_Homepage->setProperty("actionId", QStringLiteral("ShowAbout"));
    actionMinimize = MakeAction(window, "actionMinimize");
    // A real QAction shortcut, unlike the hotkey properties of other actions. It works because the
    // action is added to menuWindow further down; on macOS Qt maps Ctrl to the Command key.
    actionMinimize->setShortcut(QKeySequence(QStringLiteral("Ctrl+M")));
    actionZoom = MakeAction(window, "actionZoom");
    actionBring_all_to_Front = MakeAction(window, "actionBring_all_to_Front");
    actionAdd_Video = MakeAction(window, "actionAdd_Video");
    actionAdd_Video->setProperty("hotkey", QStringLiteral("Ctrl+O"));
    actionAdd_Video->setProperty("actionId", QStringLiteral("AddVideo"));
    actionAdd_Audio = MakeAction(window, "actionAdd_Audio");
    actionFile_Information = MakeAction(window, "actionFile_Information");
    actionFile_Information->setMenuRole(QAction::NoRole);
    actionExit = MakeAction(window, "actionExit");
    actionShowEffectCaption = MakeAction(window, "actionShowEffectCaption");
    actionShowEffectCaption->setCheckable(true);
    actionDuplicate = MakeAction(window, "actionDuplicate");
    actionDuplicate->setProperty("hotkey", QStringLiteral("Ctrl+D"));
    actionDuplicate->setProperty("actionId", QStringLiteral("Duplicate"));
    actionRemove = MakeAction(window, "actionRemove");
    actionRemove->setProperty("hotkey", QStringLiteral("Del"));
    actionRemove->setProperty("actionId", QStringLiteral("Remove"));
    actionRemove_All = MakeAction(window, "actionRemove_All");
    actionRemove_All->setProperty("hotkey", QStringLiteral("Shift+Del"));
    actionRemove_All->setProperty("actionId", QStringLiteral("RemoveAll"));
    actionSelect_All = MakeAction(window, "actionSelect_All");
    actionSelect_All->setProperty("hotkey", QStringLiteral("Ctrl+A"));
    actionSelect_All->setProperty("actionId", QStringLiteral("SelectAll"));
    actionCheck_All = MakeAction(window, "actionCheck_All");
    actionUncheck_All = MakeAction(window, "actionUncheck_All");
    actionConvert = MakeAction(window, "actionConvert");
    actionConvert->setProperty("hotkey", QStringLiteral("Ctrl+F5"));
    actionConvert->setProperty("actionId", QStringLiteral("Convert"));
    actionStop = MakeAction(window, "actionStop");
    actionPreferences = MakeAction(window, "actionPreferences");
    actionPreferences->setMenuRole(QAction::NoRole);
    actionCheck_For_Updates = MakeAction(window, "actionCheck_For_Updates");
    actionAbout = MakeAction(window, "actionAbout");
    actionAbout->setMenuRole(QAction::NoRole);
    actionShow_Player = MakeAction(window, "actionShow_Player");
    actionShow_Player->setCheckable(true);
    actionFAQ_mac = MakeAction(window, "actionFAQ_mac");
    actionAdd_Folder = MakeAction(window, "actionAdd_Folder");
    actionAdd_Folder->setProperty("actionId", QStringLiteral("AddFolder"));
    actionAdd_DVD = MakeAction(window, "actionAdd_DVD");
    actionHelp_mac = MakeAction(window, "actionHelp_mac");
    actionOfferOrder = MakeAction(window, "actionOfferOrder");
    actionContact_support = MakeAction(window, "actionContact_support");
    actionContact_support_mac = MakeAction(window, "actionContact_support_mac");
    leave_feedback = MakeAction(window, "leave_feedback");
    leave_feedback_mac = MakeAction(window, "leave_feedback_mac");
    actionResume = MakeAction(window, "actionResume");
    actionPause = MakeAction(window, "actionPause");
    actionAdd_Image = MakeAction(window, "actionAdd_Image");
    actionTavrin_Forum = MakeAction(window, "actionTavrin_Forum");
    actionTavrin_Forum_mac = MakeAction(window, "actionTavrin_Forum_mac");
    actionDo_nothing = MakeAction(window, "actionDo_nothing");
    actionShut_down = MakeAction(window, "actionShut_down");
    actionHybernate = MakeAction(window, "actionHybernate");
    actionDoNothing = MakeAction(window, "actionDoNothing");
    actionDoNothing->setCheckable(true);
    // Of the three checkable entries of menuWhen_complete, this one starts checked. setupUi puts
    // them in no QActionGroup, so Qt itself does not clear one when another is checked.
    actionDoNothing->setChecked(true);
    actionShutDown = MakeAction(window, "actionShutDown");
    actionShutDown->setCheckable(true);
    actionDoHybernate = MakeAction(window, "actionDoHybernate");
    actionDoHybernate->setCheckable(true);
    actionAll_in_one_Mac_glimmerdeck_at_40_OFF = MakeAction(window, "actionAll_in_one_Mac_glimmerdeck_at_40_OFF");
    actionGetMore = MakeAction(window, "actionGetMore");
    action_Get_More_Tavrin_Software_Mac = MakeAction(window, "action_Get_More_Tavrin_Software_Mac");
    actionTrim = MakeAction(window, "actionTrim");
    actionRotate = MakeAction(window, "actionRotate");
    actionStabilization = MakeAction(window, "actionStabilization");
    actionWatermark = MakeAction(window, "actionWatermark");
    actionCrop = MakeAction(window, "actionCrop");
    actionAdjustments = MakeAction(window, "actionAdjustments");
    actionAudio = MakeAction(window, "actionAudio");
    actionSubtitles = MakeAction(window, "actionSubtitles");
    actionEffects = MakeAction(window, "actionEffects");

    using Tavrin::GUI::MFrame;
    const QMargins none(0, 0, 0, 0);
    centralWidget = Make<QWidget>(window, "centralWidget");
    // Ignored makes the parent layout disregard the size hints, so the contents do not stop the
    // user from shrinking the window. The explicit minimum of 550 pixels is then the width limit
    // the central widget puts forward; its height has none.
    Policy(centralWidget, QSizePolicy::Ignored, QSizePolicy::Ignored);
    centralWidget->setMinimumWidth(550);
    verticalLayout_4 = MakeLayout<QVBoxLayout>(centralWidget, "verticalLayout_4", 0, none);

    // The top panel.
    topPanelContents = Make<QWidget>(centralWidget, "topPanelContents");
    horizontalLayout = MakeLayout<QHBoxLayout>(topPanelContents, "horizontalLayout", 0, QMargins(0, 10, 0, 0));
    addButtonFrame = Make<MFrame>(topPanelContents, "addButtonFrame");
    Policy(addButtonFrame, QSizePolicy::Fixed, QSizePolicy::Minimum);
    horizontalLayout_150 = MakeLayout<QHBoxLayout>(addButtonFrame, "horizontalLayout_150", 6);
    addMediaButton = Make<Tavrin::GUI::IconButton>(addButtonFrame, "addMediaButton");
    addMediaButton->setCheckable(true);
    horizontalLayout_150->addWidget(addMediaButton);
    horizontalLayout->addWidget(addButtonFrame);
    aiFeatureButtonFrame = Make<MFrame>(topPanelContents, "aiFeatureButtonFrame");
    Policy(aiFeatureButtonFrame, QSizePolicy::Fixed, QSizePolicy::Minimum);
    aiFeatureButtonLayout = MakeLayout<QHBoxLayout>(aiFeatureButtonFrame, "aiFeatureButtonLayout", 6);
    aiFeatureButton = Make<Tavrin::GUI::IconButton>(aiFeatureButtonFrame, "aiFeatureButton");
    aiFeatureButton->setCheckable(false);
    aiFeatureButtonLayout->addWidget(aiFeatureButton);
    horizontalLayout->addWidget(aiFeatureButtonFrame);
    preloaderFrame = Make<QFrame>(topPanelContents, "preloaderFrame");
    // The growing part of the row: the button frames before it and the settings frame after it are
    // Fixed in width, so spare width goes here and the buttons that follow are pushed to the right
    // edge.
    Policy(preloaderFrame, QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    horizontalLayout_111 = MakeLayout<QHBoxLayout>(preloaderFrame, "horizontalLayout_111", 1, none);
    horizontalLayout_111->setSizeConstraint(QLayout::SetMinimumSize);
    fileLoadingWidget = Make<Tavrin::Converter::FilePreloadingWidget>(preloaderFrame, "fileLoadingWidget");
    Policy(fileLoadingWidget, QSizePolicy::Expanding, QSizePolicy::Preferred);
    fileLoadingWidget->setContentsMargins(10, 0, 10, 0);
    horizontalLayout_111->addWidget(fileLoadingWidget);
    horizontalLayout->addWidget(preloaderFrame);
    settingsButtonFrame = Make<MFrame>(topPanelContents, "settingsButtonFrame");
    Policy(settingsButtonFrame, QSizePolicy::Fixed, QSizePolicy::Minimum);
    horizontalLayout_155 = MakeLayout<QHBoxLayout>(settingsButtonFrame, "horizontalLayout_155", 6);
    settingsButton = Make<Tavrin::GUI::IconButton>(settingsButtonFrame, "settingsButton");
    settingsButton->setCheckable(true);
    horizontalLayout_155->addWidget(settingsButton);
    horizontalLayout->addWidget(settingsButtonFrame);
    buttonsGroupFrame = Make<MFrame>(topPanelContents, "buttonsGroupFrame");
    horizontalLayout_154 = MakeLayout<QHBoxLayout>(buttonsGroupFrame, "horizontalLayout_154", 6);
    askForReviewButton = Make<QToolButton>(buttonsGroupFrame, "askForReviewButton");
    horizontalLayout_154->addWidget(askForReviewButton);
    shareButton = Make<QToolButton>(buttonsGroupFrame, "shareButton");
    // InstantPopup opens the button's menu on the press itself and does not trigger the button's
    // own action, so work belongs on the menu's actions. onFinishedConvertationMenu behaves the
    // same way.
    shareButton->setPopupMode(QToolButton::InstantPopup);
    horizontalLayout_154->addWidget(shareButton);
    tavrinIdButton = Make<QToolButton>(buttonsGroupFrame, "tavrinIdButton");
    horizontalLayout_154->addWidget(tavrinIdButton);
    helpButton = Make<QToolButton>(buttonsGroupFrame, "helpButton");
    horizontalLayout_154->addWidget(helpButton);
    horizontalLayout->addWidget(buttonsGroupFrame);
    verticalLayout_4->addWidget(topPanelContents);

    // The list area: the list, or the drop area while the list is empty.
    filePanel = Make<QStackedWidget>(centralWidget, "filePanel");
    // Takes the spare height when the window grows, because its height is Expanding while
    // presetsPanel and bottomPanel are Fixed. Giving one of those an expanding height would make
    // it compete with the list.
    Policy(filePanel, QSizePolicy::Preferred, QSizePolicy::Expanding);
    nonemptyPage = Make<QWidget>(filePanel, "nonemptyPage");
    nonemptyPage->setMinimumSize(5, 0);
    verticalLayout_2 = MakeLayout<QVBoxLayout>(nonemptyPage, "verticalLayout_2", 0, none);
    verticalLayout_2->setSizeConstraint(QLayout::SetMinimumSize);
    itemListHeader = Make<Tavrin::ItemListHeader>(nonemptyPage, "itemListHeader");
    Policy(itemListHeader, QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    // The header is a sibling of the list and not part of its scrolled content, so it stays in
    // view while the rows scroll. The call sets minimum and maximum height alike, which holds it
    // at 40 pixels whatever its size hint.
    itemListHeader->setFixedHeight(40);
    verticalLayout_2->addWidget(itemListHeader);
    // MainFormTutorialMediator throws when the window has no list with this object name, so the
    // string must stay as it is. The same goes for presetsPanel below.
    files = Make<DragDropListView>(nonemptyPage, "files");
    files->setMinimumSize(0, 0);
    files->setFocusPolicy(Qt::ClickFocus);
    files->setContextMenuPolicy(Qt::CustomContextMenu);
    files->setAcceptDrops(true);
    files->setAutoFillBackground(false);
    files->setFrameShape(QFrame::NoFrame);
    files->setAutoScroll(false);
    files->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    files->setDragEnabled(true);
    // A drop goes between rows and does not overwrite the row under it.
    files->setDragDropOverwriteMode(false);
    files->setDragDropMode(QAbstractItemView::DragDrop);
    // The base view removes the dragged rows after a drag that ends as a move. With copy as the
    // default action, a plain drag leaves them in place.
    files->setDefaultDropAction(Qt::CopyAction);
    files->setSelectionMode(QAbstractItemView::SingleSelection);
    files->setSelectionBehavior(QAbstractItemView::SelectRows);
    files->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    files->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    files->setResizeMode(QListView::Fixed);
    // Rows are laid out in one go. The batch size below counts only in QListView::Batched mode,
    // where the view would lay out 50 rows at a time and handle events in between.
    files->setLayoutMode(QListView::SinglePass);
    files->setSpacing(1);
    files->setUniformItemSizes(false);
    files->setBatchSize(50);
    verticalLayout_2->addWidget(files);
    // Added first, so this page has index 0, and emptyPage, added later, has index 1. The
    // setCurrentIndex calls at the end of setupUi depend on this order; in bottomPanel, startPage
    // is likewise 0 and stopPage 1.
    filePanel->addWidget(nonemptyPage);
    emptyPage = Make<MFrame>(filePanel, "emptyPage");
    Policy(emptyPage, QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    // Holds the page left to right even under a right-to-left language; children that set no
    // direction of their own inherit it.
    emptyPage->setLayoutDirection(Qt::LeftToRight);
    verticalLayout_3 = MakeLayout<QVBoxLayout>(emptyPage, "verticalLayout_3", 0, none);
    verticalLayout_3->setSizeConstraint(QLayout::SetMinimumSize);
    tutorialPanel = Make<Tavrin::Converter::IntroTutorialPanel>(emptyPage, "tutorialPanel");
    Policy(tutorialPanel, QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    // The panel keeps its hinted height up to this cap: a hint of 60 gives 42, a hint of 30 stays
    // 30. The rest of the page goes to dragFilesArea.
    tutorialPanel->setMaximumHeight(42);
    verticalLayout_3->addWidget(tutorialPanel);
    dragFilesArea = Make<Tavrin::Converter::Gui::Details::DragAndDropArea>(emptyPage, "dragFilesArea");
    Policy(dragFilesArea, QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    dragFilesArea->setContextMenuPolicy(Qt::CustomContextMenu);
    dragFilesArea->setAcceptDrops(true);
    verticalLayout_3->addWidget(dragFilesArea);
    filePanel->addWidget(emptyPage);
    verticalLayout_4->addWidget(filePanel);

    // A separate widget one pixel high, not a border of presetsPanel, so hiding the panel leaves
    // this line on screen unless it is hidden too.
    presetsTopLine = Make<QFrame>(centralWidget, "presetsTopLine");
    presetsTopLine->setFixedHeight(1);
    presetsTopLine->setFrameShape(QFrame::HLine);
    presetsTopLine->setFrameShadow(QFrame::Sunken);
    presetsTopLine->setLineWidth(1);
    verticalLayout_4->addWidget(presetsTopLine);
    presetsPanel = Make<Tavrin::PresetsWidget>(centralWidget, "presetsPanel");
    Policy(presetsPanel, QSizePolicy::Expanding, QSizePolicy::Fixed);
    presetsPanel->setMaximumHeight(201);
    verticalLayout_4->addWidget(presetsPanel);

    // The bottom panel: CONVERT while idle, progress while a batch converts.
    bottomPanelContents = Make<QWidget>(centralWidget, "bottomPanelContents");
    horizontalLayout_41 = MakeLayout<QHBoxLayout>(bottomPanelContents, "horizontalLayout_41", 0, none);
    bottomPanel = Make<QStackedWidget>(bottomPanelContents, "bottomPanel");
    // A stacked widget's size hint covers the largest of its pages, hidden ones included. With a
    // Fixed height the bar therefore keeps one height when startPage gives way to stopPage, and
    // the list above does not jump.
    Policy(bottomPanel, QSizePolicy::Preferred, QSizePolicy::Fixed);
    bottomPanel->setLineWidth(0);
    startPage = Make<QWidget>(bottomPanel, "startPage");
    horizontalLayout_2 = MakeLayout<QHBoxLayout>(startPage, "horizontalLayout_2", 0, QMargins(12, 10, 12, 10));
    // The row's labels keep their own height, centred: the help tour's badges go to their
    // top left corner, which a label stretched to the row's height puts high above its text.
    presetIconLabel = Make<QLabel>(startPage, "presetIconLabel");
    Policy(presetIconLabel, QSizePolicy::Preferred, QSizePolicy::Maximum);
    horizontalLayout_2->addWidget(presetIconLabel);
    outputFormatLabel = Make<QLabel>(startPage, "outputFormatLabel");
    horizontalLayout_2->addWidget(outputFormatLabel);
    presetNameLabel = Make<QLabel>(startPage, "presetNameLabel");
    Policy(presetNameLabel, QSizePolicy::Preferred, QSizePolicy::Maximum);
    horizontalLayout_2->addWidget(presetNameLabel);
    presetSettingsButtonFrame = Make<MFrame>(startPage, "presetSettingsButtonFrame");
    horizontalLayout_42 = MakeLayout<QHBoxLayout>(presetSettingsButtonFrame, "horizontalLayout_42", 0, none);
    presetSettingsButton = Make<QPushButton>(presetSettingsButtonFrame, "presetSettingsButton");
    // With NoFocus a click leaves the keyboard focus where it was, for instance in files, and Tab
    // skips the button. The check box and the other push buttons of the bottom panel are set the
    // same way.
    presetSettingsButton->setFocusPolicy(Qt::NoFocus);
    presetSettingsButton->setProperty("styleHint", QStringLiteral("smallButton"));
    horizontalLayout_42->addWidget(presetSettingsButton);
    horizontalLayout_2->addWidget(presetSettingsButtonFrame);
    // Soaks up the spare width, which keeps the preset's icon, name and settings button at the
    // left and the destination, join and start controls at the right. A spacer is not a QObject,
    // so it has no parent or object name; the layout owns it from addItem on.
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout_2->addItem(horizontalSpacer);
    addDestinationButton = Make<Tavrin::GUI::AddDestinationButton>(startPage, "addDestinationButton");
    horizontalLayout_2->addWidget(addDestinationButton);
    joinLabel = Make<QLabel>(startPage, "joinLabel");
    Policy(joinLabel, QSizePolicy::Preferred, QSizePolicy::Maximum);
    horizontalLayout_2->addWidget(joinLabel);
    joinCheckBoxFrame = Make<MFrame>(startPage, "joinCheckBoxFrame");
    horizontalLayout_13 = MakeLayout<QHBoxLayout>(joinCheckBoxFrame, "horizontalLayout_13", 0, none);
    joinCheckBox = Make<QCheckBox>(joinCheckBoxFrame, "joinCheckBox");
    joinCheckBox->setFocusPolicy(Qt::NoFocus);
    horizontalLayout_13->addWidget(joinCheckBox);
    horizontalLayout_2->addWidget(joinCheckBoxFrame);
    startButtonFrame = Make<MFrame>(startPage, "startButtonFrame");
    horizontalLayout_14 = MakeLayout<QHBoxLayout>(startButtonFrame, "horizontalLayout_14", 0, none);
    start = Make<QPushButton>(startButtonFrame, "start");
    Policy(start, QSizePolicy::Maximum, QSizePolicy::Fixed);
    start->setFocusPolicy(Qt::NoFocus);
    start->setContextMenuPolicy(Qt::DefaultContextMenu);
    // Same hotkey and actionId as actionConvert, and retranslateUi gives both the same name, so
    // the button and the menu entry stand for one command. Change them together.
    start->setProperty("hotkey", QStringLiteral("Ctrl+F5"));
    start->setProperty("actionId", QStringLiteral("Convert"));
    start->setProperty("walkthroughWidget", QStringLiteral("startConversionWidget"));
    horizontalLayout_14->addWidget(start);
    horizontalLayout_2->addWidget(startButtonFrame);
    bottomPanel->addWidget(startPage);

    stopPage = Make<QWidget>(bottomPanel, "stopPage");
    horizontalLayout_3 = MakeLayout<QHBoxLayout>(stopPage, "horizontalLayout_3", 0, QMargins(12, 10, 12, 10));
    stopPageFtame = Make<MFrame>(stopPage, "stopPageFtame");
    // No margins are passed, so the default of 11 applies, and the nested frames add theirs. By
    // layout margins alone, the text in labelFrame starts 12 + 11 + 11 + 11 = 45 pixels from the
    // left edge of stopPage; the progress bar goes through as many levels and lines up with it.
    horizontalLayout_7 = MakeLayout<QHBoxLayout>(stopPageFtame, "horizontalLayout_7", 0);
    labelAndProgressBarFrame = Make<MFrame>(stopPageFtame, "labelAndProgressBarFrame");
    verticalLayout_6 = MakeLayout<QVBoxLayout>(labelAndProgressBarFrame, "verticalLayout_6", 0);
    labelFrame = Make<MFrame>(labelAndProgressBarFrame, "labelFrame");
    horizontalLayout_8 = MakeLayout<QHBoxLayout>(labelFrame, "horizontalLayout_8", 6);
    conversionOutputFormatLabel = Make<QLabel>(labelFrame, "conversionOutputFormatLabel");
    horizontalLayout_8->addWidget(conversionOutputFormatLabel);
    conversionPresetNameLabel = Make<QLabel>(labelFrame, "conversionPresetNameLabel");
    horizontalLayout_8->addWidget(conversionPresetNameLabel);
    horizontalSpacer_2 = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout_8->addItem(horizontalSpacer_2);
    remainingTimeTextLabel = Make<QLabel>(labelFrame, "remainingTimeTextLabel");
    horizontalLayout_8->addWidget(remainingTimeTextLabel);
    remainingTimeLabel = Make<QLabel>(labelFrame, "remainingTimeLabel");
    horizontalLayout_8->addWidget(remainingTimeLabel);
    verticalLayout_6->addWidget(labelFrame);
    progressBarFrame = Make<MFrame>(labelAndProgressBarFrame, "progressBarFrame");
    horizontalLayout_6 = MakeLayout<QHBoxLayout>(progressBarFrame, "horizontalLayout_6", 6);
    progressBar = Make<QProgressBar>(progressBarFrame, "progressBar");
    Policy(progressBar, QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The frame around the bar thus needs 560 plus two levels of margins on both sides, 560 + 22 +
    // 22 = 604 pixels. bottomPanel counts hidden pages in its minimum size, so this weighs on the
    // layout even while startPage is showing.
    progressBar->setMinimumWidth(560);
    progressBar->setValue(0);
    progressBar->setTextVisible(false);
    horizontalLayout_6->addWidget(progressBar);
    verticalLayout_6->addWidget(progressBarFrame);
    horizontalLayout_7->addWidget(labelAndProgressBarFrame);
    buttonsFrame = Make<MFrame>(stopPageFtame, "buttonsFrame");
    horizontalLayout_12 = MakeLayout<QHBoxLayout>(buttonsFrame, "horizontalLayout_12", 0);
    onFinishedConvertationMenu = Make<QToolButton>(buttonsFrame, "onFinishedConvertationMenu");
    onFinishedConvertationMenu->setPopupMode(QToolButton::InstantPopup);
    onFinishedConvertationMenu->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    onFinishedConvertationMenu->setProperty("styleHint", QStringLiteral("smallButton"));
    horizontalLayout_12->addWidget(onFinishedConvertationMenu);
    stop = Make<QPushButton>(buttonsFrame, "stop");
    Policy(stop, QSizePolicy::Minimum, QSizePolicy::Fixed);
    stop->setMinimumSize(80, 48);
    stop->setFocusPolicy(Qt::NoFocus);
    horizontalLayout_12->addWidget(stop);
    // pause and resume sit side by side, and setupUi hides neither. A hidden widget takes no room
    // in a box layout, so when one of them is hidden the other closes the gap without any change
    // to the layout.
    pause = Make<QPushButton>(buttonsFrame, "pause");
    Policy(pause, QSizePolicy::Minimum, QSizePolicy::Fixed);
    pause->setFocusPolicy(Qt::NoFocus);
    horizontalLayout_12->addWidget(pause);
    resume = Make<QPushButton>(buttonsFrame, "resume");
    Policy(resume, QSizePolicy::Minimum, QSizePolicy::Fixed);
    resume->setFocusPolicy(Qt::NoFocus);
    horizontalLayout_12->addWidget(resume);
    minimizeToTray = Make<QPushButton>(buttonsFrame, "minimizeToTray");
    Policy(minimizeToTray, QSizePolicy::Fixed, QSizePolicy::Fixed);
    minimizeToTray->setFixedSize(32, 32);
    minimizeToTray->setFocusPolicy(Qt::NoFocus);
    minimizeToTray->setProperty("styleHint", QStringLiteral("smallButton"));
    horizontalLayout_12->addWidget(minimizeToTray);
    horizontalLayout_7->addWidget(buttonsFrame);
    horizontalLayout_3->addWidget(stopPageFtame);
    bottomPanel->addWidget(stopPage);
    horizontalLayout_41->addWidget(bottomPanel);
    verticalLayout_4->addWidget(bottomPanelContents);
    // The window takes ownership here and would delete an earlier central widget together with its
    // children.
    window->setCentralWidget(centralWidget);

    menuBar = Make<QMenuBar>(window, "menuBar");
    menuMacOSMenu = Make<QMenu>(menuBar, "menuMacOSMenu");
    menuFile = Make<QMenu>(menuBar, "menuFile");
    menuEdit = Make<QMenu>(menuBar, "menuEdit");
    menuConvert = Make<QMenu>(menuBar, "menuConvert");
    menuWhen_complete = Make<QMenu>(menuConvert, "menuWhen_complete");
    menuPlayback = Make<QMenu>(menuBar, "menuPlayback");
    menuTools = Make<QMenu>(menuBar, "menuTools");
    menuWindow = Make<QMenu>(menuBar, "menuWindow");
    window->setMenuBar(menuBar);
    // Having the menu bar as parent does not put a menu in it; adding its menuAction does, and the
    // order of this list is the order on screen. menuWhen_complete is left out because it enters
    // menuConvert as a submenu in the same way.
    for (QMenu* menu : {menuMacOSMenu, menuFile, menuEdit, menuConvert, menuPlayback, menuTools, menuWindow})
        menuBar->addAction(menu->menuAction());
    menuMacOSMenu->addAction(action_About_Tavrin_Ostrane);
    // QMenu collapses neighbouring separators by default, so when the entries between two of them
    // are hidden the menu shows one line, not two.
    menuMacOSMenu->addSeparator();
    menuMacOSMenu->addAction(actionHelp_mac);
    menuMacOSMenu->addAction(actionFAQ_mac);
    menuMacOSMenu->addAction(actionContact_support_mac);
    menuMacOSMenu->addAction(leave_feedback_mac);
    menuMacOSMenu->addSeparator();
    menuMacOSMenu->addAction(actionTavrin_Forum_mac);
    menuMacOSMenu->addSeparator();
    menuMacOSMenu->addAction(action_Get_More_Tavrin_Software_Mac);
    menuMacOSMenu->addAction(actionAll_in_one_Mac_glimmerdeck_at_40_OFF);
    menuMacOSMenu->addSeparator();
    menuMacOSMenu->addAction(action_Check_For_Updates_mac);
    menuMacOSMenu->addSeparator();
    menuMacOSMenu->addAction(action_Hide);
    menuMacOSMenu->addAction(action_Hide_Others);
    menuMacOSMenu->addSeparator();
    menuMacOSMenu->addAction(action_Quit_Tavrin_Ostrane);
    menuFile->addAction(actionAdd_Video);
    menuFile->addAction(actionAdd_Audio);
    menuFile->addAction(actionAdd_DVD);
    menuFile->addAction(actionAdd_Image);
    menuFile->addAction(actionAdd_Folder);
    menuFile->addSeparator();
    menuFile->addAction(actionFile_Information);
    for (QAction* action : {actionTrim, actionRotate, actionStabilization, actionWatermark, actionCrop,
                            actionAdjustments, actionAudio, actionSubtitles, actionEffects})
        menuEdit->addAction(action);
    menuEdit->addSeparator();
    menuEdit->addAction(actionDuplicate);
    menuEdit->addAction(actionRemove);
    menuEdit->addAction(actionRemove_All);
    menuConvert->addAction(actionConvert);
    menuConvert->addAction(actionStop);
    menuConvert->addAction(actionResume);
    menuConvert->addAction(actionPause);
    menuConvert->addAction(menuWhen_complete->menuAction());
    menuWhen_complete->addAction(actionDoNothing);
    menuWhen_complete->addAction(actionShutDown);
    menuWhen_complete->addAction(actionDoHybernate);
    menuPlayback->addSeparator();
    menuPlayback->addSeparator();
    menuTools->addAction(actionPreferences);
    menuWindow->addAction(actionMinimize);
    menuWindow->addAction(actionZoom);
    menuWindow->addSeparator();
    menuWindow->addAction(actionBring_all_to_Front);

    // Comes after the last object is created, because it dereferences the members without a check,
    // and before connectSlotsByName, so that the change signals sent by setting texts reach no
    // slot connected by name.
    retranslateUi(window);

    // The old string form is resolved at run time, which lets this code name a slot that
    // QMainWindow does not have. The window's class must declare OnItemClicked(QModelIndex) as a
    // slot; if it is renamed, the code still compiles and Qt only prints a warning.
    QObject::connect(files, SIGNAL(clicked(QModelIndex)), window, SLOT(OnItemClicked(QModelIndex)));
    filePanel->setCurrentIndex(0);
    bottomPanel->setCurrentIndex(0);
    // Looks for slots of the window named on_<object name>_<signal> and connects them to the
    // matching children. Renaming an object without its slot breaks the link with no compile
    // error. Being last, it keeps the initial page choice and the checked state of actionDoNothing
    // from calling those slots.
    QMetaObject::connectSlotsByName(window);
}

// Works on existing objects, so setupUi must have run. After another translator is installed it
// can be called again: the texts are looked up afresh from their English source, whatever language
// is showing. Whatever other code has written into these same properties is overwritten.
void Ui_MainFormClass::retranslateUi(QMainWindow* window)
{
    window->setWindowTitle(T("Tavrin Transvelor"));
    action_About_Tavrin_Ostrane->setText(T("About product"));
    action_Preferences->setText(T("Preferences..."));
    action_Check_For_Updates_mac->setText(T("Check for Updates"));
    action_Hide->setText(T("Hide"));
    action_Hide_Others->setText(T("Hide Others"));
    action_Quit_Tavrin_Ostrane->setText(T("Quit"));
    actionHelp_Topics->setText(T("Help Topics..."));
    // name is the translated label of a command, kept apart from the menu text, which may end in
    // dots, as in Add Video... The objects that get one are those that carry an actionId.
    actionHelp_Topics->setProperty("name", T("Show help"));
    actionFAQ2->setText(T("FAQ"));
    actionFAQ2->setProperty("name", T("Show FAQ"));
    actionHelp->setText(T("Help Topics"));
    actionFAQ->setText(T("FAQ"));
    actionVisit_Homepage->setText(T("Visit Homepage"));
    actionVisit_Homepage->setProperty("name", T("Show about"));
    actionMinimize->setText(T("Minimize"));
    actionZoom->setText(T("Zoom"));
    actionBring_all_to_Front->setText(T("Bring to Front"));
    actionAdd_Video->setText(T("Add Video..."));
    actionAdd_Video->setProperty("name", T("Add Video"));
    actionAdd_Audio->setText(T("Add Audio..."));
    actionFile_Information->setText(T("File Information"));
    actionExit->setText(T("Exit"));
    actionShowEffectCaption->setText(T("Caption effect"));
    actionDuplicate->setText(T("Duplicate"));
    actionDuplicate->setProperty("name", T("Duplicate"));
    actionRemove->setText(T("Remove"));
    actionRemove->setProperty("name", T("Remove"));
    actionRemove_All->setText(T("Remove All"));
    actionRemove_All->setProperty("name", T("Remove All"));
    actionSelect_All->setText(T("Select All"));
    actionSelect_All->setProperty("name", T("Select All"));
    actionCheck_All->setText(T("Check All"));
    actionUncheck_All->setText(T("Uncheck All"));
    actionConvert->setText(T("Convert"));
    actionConvert->setProperty("name", T("Convert"));
    actionStop->setText(T("Stop"));
    actionPreferences->setText(T("Preferences..."));
    actionCheck_For_Updates->setText(T("Check for Updates"));
    actionAbout->setText(T("About"));
    actionShow_Player->setText(T("Show Player"));
    actionFAQ_mac->setText(T("FAQ"));
    actionAdd_Folder->setText(T("Add Folder..."));
    actionAdd_Folder->setProperty("name", T("Add Folder"));
    // The other hotkeys are set once in setupUi; this one goes through translation, so a language
    // can choose a different key. It does not exist before the first call, and code that read it
    // earlier keeps the old key after a language change.
    actionAdd_Folder->setProperty("hotkey", T("Ctrl+F"));
    actionAdd_DVD->setText(T("Add DVD..."));
    actionHelp_mac->setText(T("Help Topics"));
    actionOfferOrder->setText(T("Switch to Tavrin Glimmerdeck and Save 30%!"));
    actionContact_support->setText(T("Contact support"));
    actionContact_support_mac->setText(T("Contact support"));
    leave_feedback->setText(T("Leave Feedback"));
    leave_feedback_mac->setText(T("Leave Feedback"));
    actionResume->setText(T("Resume"));
    actionPause->setText(T("Pause"));
    actionAdd_Image->setText(T("Add Image..."));
    actionAdd_Image->setToolTip(T("Add Image"));
    actionTavrin_Forum->setText(T("Tavrin Forum"));
    actionTavrin_Forum_mac->setText(T("Tavrin Forum"));
    actionDo_nothing->setText(T("Do nothing"));
    actionShut_down->setText(T("Shut down"));
    actionHybernate->setText(T("Hybernate"));
    actionDoNothing->setText(T("Do nothing"));
    actionShutDown->setText(T("Shut down"));
    actionDoHybernate->setText(T("Hibernate"));
    actionAll_in_one_Mac_glimmerdeck_at_40_OFF->setText(T("All-in-one Mac glimmerdeck at 40% OFF!"));
    actionGetMore->setText(T("Get More Tavrin Software"));
    action_Get_More_Tavrin_Software_Mac->setText(T("Get More Tavrin Software"));
    actionTrim->setText(T("Trim"));
    actionRotate->setText(T("Rotate"));
    actionStabilization->setText(T("Stabilization"));
    actionWatermark->setText(T("Watermark"));
    actionCrop->setText(T("Crop"));
    actionAdjustments->setText(T("Adjustments"));
    actionAudio->setText(T("Audio"));
    actionSubtitles->setText(T("Subtitles"));
    actionEffects->setText(T("Effects"));
    // setProperty looks the name up at run time. A misspelt buttonText would still compile and
    // would merely leave a new dynamic property on the button, so the spelling must match what
    // IconButton reads.
    addMediaButton->setProperty("buttonText", T("Add media"));
    aiFeatureButton->setProperty("buttonText", T("Upscale"));
    settingsButton->setProperty("buttonText", T("Settings"));
    askForReviewButton->setToolTip(T("Appstore Feedback"));
    askForReviewButton->setText(QString());
    shareButton->setText(QString());
    tavrinIdButton->setToolTip(QString());
    tavrinIdButton->setText(QString());
    helpButton->setToolTip(T("Show Help"));
    helpButton->setText(QString());
    presetIconLabel->setText(QString());
    outputFormatLabel->setText(T("Output format:"));
    // Clears a label that shows run-time data. After a language change the preset name must be
    // written again, and so must conversionPresetNameLabel and remainingTimeLabel, which are
    // cleared further down.
    presetNameLabel->setText(QString());
    presetSettingsButton->setToolTip(T("Customize"));
    presetSettingsButton->setText(QString());
    joinLabel->setText(T("Join:"));
    joinCheckBox->setToolTip(T("Join converted files"));
    joinCheckBox->setText(QString());
    start->setToolTip(T("Convert checked item(s)"));
    start->setText(T("CONVERT"));
    start->setProperty("name", T("Convert"));
    conversionOutputFormatLabel->setText(T("Output format:"));
    conversionPresetNameLabel->setText(QString());
    remainingTimeTextLabel->setText(T("Remaining time:"));
    remainingTimeLabel->setText(QString());
    onFinishedConvertationMenu->setText(QString());
    stop->setText(T("STOP"));
    pause->setText(T("PAUSE"));
    resume->setText(T("RESUME"));
    minimizeToTray->setToolTip(T("Minimize to system tray"));
    minimizeToTray->setText(QString());
    menuMacOSMenu->setTitle(QString());
    menuWindow->setTitle(T("Window"));
    menuFile->setTitle(T("File"));
    menuEdit->setTitle(T("Edit"));
    // Calls translate directly because T passes no disambiguation. The third argument makes this
    // Convert a separate entry from the one used for actionConvert, so a language can use a noun
    // for the menu and a verb for the command. The translation files must carry the same "Main
    // menu" comment for the entry to be found.
    menuConvert->setTitle(QCoreApplication::translate("MainFormClass", "Convert", "Main menu"));
    menuWhen_complete->setTitle(T("When complete"));
    menuTools->setTitle(T("Settings"));
    menuPlayback->setTitle(T("Playback"));
}
