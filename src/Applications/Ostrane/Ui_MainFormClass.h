/*
 * Holds the pointers through which the window's code reaches the objects of its form, first the
 * actions, then the widgets with their layouts, then the menu bar with its menus. Each pointer is
 * null until setupUi has run, so that call has to come before the first use of a member.
 * retranslateUi works on the objects setupUi made and can run again whenever the language changes.
 * The class has no destructor and frees nothing, so copying it copies the pointers and not the
 * form.
 */
#pragma once
// The form of the main window: its actions, widget tree and menu bar, with one member per
// object, each named after its object name (the style sheet, the tutorials and the hints
// find their targets by these names). The window owns everything the form creates.
#include <QCoreApplication>

// The class stores pointers and takes one as an argument, so incomplete types are enough here.
// Code that calls through a member must include the header of that type itself.
class QAction;
class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QMainWindow;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QSpacerItem;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;
// Declared at global scope, unlike the widget classes below. Moving it into Tavrin would declare a
// second, unrelated type, and the member files would no longer accept the real list.
class DragDropListView;

namespace Tavrin {
class ItemListHeader;
class PresetsWidget;
namespace GUI {
class AddDestinationButton;
class IconButton;
class MFrame;
}  // namespace GUI
namespace Converter {
class FilePreloadingWidget;
class IntroTutorialPanel;
namespace Gui::Details {
// Gui in Converter and GUI in Tavrin are two different namespaces, since C++ names are case
// sensitive. A forward declaration in the wrong one still compiles here and fails later, where the
// real type is assigned.
class DragAndDropArea;
}
}  // namespace Converter
}  // namespace Tavrin

class Ui_MainFormClass {
public:
    // A QAction is one command that may sit in several menus and buttons at once, so enabling,
    // checking or renaming it here shows in each place it was added to.
    QAction* action_About_Tavrin_Ostrane = nullptr;
    QAction* action_Preferences = nullptr;
    // The member actionCheck_For_Updates below is separate from this one. A connection or an
    // enabled state set through one does not reach the other, which holds for the other pairs with
    // a mac ending too.
    QAction* action_Check_For_Updates_mac = nullptr;
    QAction* action_Hide = nullptr;
    QAction* action_Hide_Others = nullptr;
    QAction* action_Quit_Tavrin_Ostrane = nullptr;
    QAction* actionHelp_Topics = nullptr;
    QAction* actionFAQ2 = nullptr;
    QAction* actionHelp = nullptr;
    QAction* actionFAQ = nullptr;
    QAction* actionVisit_Homepage = nullptr;
    QAction* actionMinimize = nullptr;
    QAction* actionZoom = nullptr;
    QAction* actionBring_all_to_Front = nullptr;
    QAction* actionAdd_Video = nullptr;
    QAction* actionAdd_Audio = nullptr;
    QAction* actionFile_Information = nullptr;
    QAction* actionExit = nullptr;
    QAction* actionShowEffectCaption = nullptr;
    QAction* actionDuplicate = nullptr;
    QAction* actionRemove = nullptr;
    QAction* actionRemove_All = nullptr;
    QAction* actionSelect_All = nullptr;
    QAction* actionCheck_All = nullptr;
    QAction* actionUncheck_All = nullptr;
    QAction* actionConvert = nullptr;
    QAction* actionStop = nullptr;
    QAction* actionPreferences = nullptr;
    QAction* actionCheck_For_Updates = nullptr;
    QAction* actionAbout = nullptr;
    QAction* actionShow_Player = nullptr;
    QAction* actionFAQ_mac = nullptr;
    QAction* actionAdd_Folder = nullptr;
    QAction* actionAdd_DVD = nullptr;
    QAction* actionHelp_mac = nullptr;
    QAction* actionOfferOrder = nullptr;
    QAction* actionContact_support = nullptr;
    QAction* actionContact_support_mac = nullptr;
    QAction* leave_feedback = nullptr;
    QAction* leave_feedback_mac = nullptr;
    QAction* actionResume = nullptr;
    QAction* actionPause = nullptr;
    QAction* actionAdd_Image = nullptr;
    QAction* actionTavrin_Forum = nullptr;
    QAction* actionTavrin_Forum_mac = nullptr;
    // Two sets of three look alike: actionDo_nothing, actionShut_down and actionHybernate here,
    // then actionDoNothing, actionShutDown and actionDoHybernate. The compiler accepts either, so
    // check which set a menu uses before connecting or checking one of them.
    QAction* actionDo_nothing = nullptr;
    QAction* actionShut_down = nullptr;
    QAction* actionHybernate = nullptr;
    QAction* actionDoNothing = nullptr;
    QAction* actionShutDown = nullptr;
    QAction* actionDoHybernate = nullptr;
    QAction* actionAll_in_one_Mac_glimmerdeck_at_40_OFF = nullptr;
    QAction* actionGetMore = nullptr;
    QAction* action_Get_More_Tavrin_Software_Mac = nullptr;
    QAction* actionTrim = nullptr;
    QAction* actionRotate = nullptr;
    QAction* actionStabilization = nullptr;
    QAction* actionWatermark = nullptr;
    QAction* actionCrop = nullptr;
    QAction* actionAdjustments = nullptr;
    QAction* actionAudio = nullptr;
    QAction* actionSubtitles = nullptr;
    QAction* actionEffects = nullptr;

    QWidget* centralWidget = nullptr;
    // The numbers in the layout names merely keep them distinct and give no position: _150, _111,
    // _155 and _154 follow each other below.
    QVBoxLayout* verticalLayout_4 = nullptr;
    QWidget* topPanelContents = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    Tavrin::GUI::MFrame* addButtonFrame = nullptr;
    QHBoxLayout* horizontalLayout_150 = nullptr;
    Tavrin::GUI::IconButton* addMediaButton = nullptr;
    Tavrin::GUI::MFrame* aiFeatureButtonFrame = nullptr;
    QHBoxLayout* aiFeatureButtonLayout = nullptr;
    Tavrin::GUI::IconButton* aiFeatureButton = nullptr;
    QFrame* preloaderFrame = nullptr;
    QHBoxLayout* horizontalLayout_111 = nullptr;
    Tavrin::Converter::FilePreloadingWidget* fileLoadingWidget = nullptr;
    Tavrin::GUI::MFrame* settingsButtonFrame = nullptr;
    QHBoxLayout* horizontalLayout_155 = nullptr;
    Tavrin::GUI::IconButton* settingsButton = nullptr;
    Tavrin::GUI::MFrame* buttonsGroupFrame = nullptr;
    QHBoxLayout* horizontalLayout_154 = nullptr;
    QToolButton* askForReviewButton = nullptr;
    QToolButton* shareButton = nullptr;
    QToolButton* tavrinIdButton = nullptr;
    QToolButton* helpButton = nullptr;
    // A stacked widget shows one page at a time and keeps the others alive but hidden, so members
    // on a hidden page can still be read and set.
    QStackedWidget* filePanel = nullptr;
    QWidget* nonemptyPage = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    Tavrin::ItemListHeader* itemListHeader = nullptr;
    DragDropListView* files = nullptr;
    Tavrin::GUI::MFrame* emptyPage = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    Tavrin::Converter::IntroTutorialPanel* tutorialPanel = nullptr;
    Tavrin::Converter::Gui::Details::DragAndDropArea* dragFilesArea = nullptr;
    QFrame* presetsTopLine = nullptr;
    Tavrin::PresetsWidget* presetsPanel = nullptr;
    QWidget* bottomPanelContents = nullptr;
    QHBoxLayout* horizontalLayout_41 = nullptr;
    // Independent of filePanel: switching the page of one stack leaves the other as it is.
    QStackedWidget* bottomPanel = nullptr;
    QWidget* startPage = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QLabel* presetIconLabel = nullptr;
    QLabel* outputFormatLabel = nullptr;
    QLabel* presetNameLabel = nullptr;
    Tavrin::GUI::MFrame* presetSettingsButtonFrame = nullptr;
    QHBoxLayout* horizontalLayout_42 = nullptr;
    QPushButton* presetSettingsButton = nullptr;
    // A spacer is a layout item and not a QObject. It has no object name, and findChild cannot
    // find it.
    QSpacerItem* horizontalSpacer = nullptr;
    Tavrin::GUI::AddDestinationButton* addDestinationButton = nullptr;
    QLabel* joinLabel = nullptr;
    Tavrin::GUI::MFrame* joinCheckBoxFrame = nullptr;
    QHBoxLayout* horizontalLayout_13 = nullptr;
    QCheckBox* joinCheckBox = nullptr;
    Tavrin::GUI::MFrame* startButtonFrame = nullptr;
    QHBoxLayout* horizontalLayout_14 = nullptr;
    QPushButton* start = nullptr;
    QWidget* stopPage = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    // The spelling belongs to the object name, so a rename must also reach each place that looks
    // it up by string. Such a lookup fails at run time, not at compile time.
    Tavrin::GUI::MFrame* stopPageFtame = nullptr;
    QHBoxLayout* horizontalLayout_7 = nullptr;
    Tavrin::GUI::MFrame* labelAndProgressBarFrame = nullptr;
    QVBoxLayout* verticalLayout_6 = nullptr;
    Tavrin::GUI::MFrame* labelFrame = nullptr;
    QHBoxLayout* horizontalLayout_8 = nullptr;
    // Separate from outputFormatLabel, as conversionPresetNameLabel is from presetNameLabel. A
    // text set on one label has to be set on its counterpart too if both are to agree.
    QLabel* conversionOutputFormatLabel = nullptr;
    QLabel* conversionPresetNameLabel = nullptr;
    QSpacerItem* horizontalSpacer_2 = nullptr;
    QLabel* remainingTimeTextLabel = nullptr;
    QLabel* remainingTimeLabel = nullptr;
    Tavrin::GUI::MFrame* progressBarFrame = nullptr;
    QHBoxLayout* horizontalLayout_6 = nullptr;
    QProgressBar* progressBar = nullptr;
    Tavrin::GUI::MFrame* buttonsFrame = nullptr;
    QHBoxLayout* horizontalLayout_12 = nullptr;
    QToolButton* onFinishedConvertationMenu = nullptr;
    // Push buttons do not follow a QAction by themselves, so the enabled state of stop, pause and
    // resume has to be kept in step with actionStop, actionPause and actionResume by code.
    QPushButton* stop = nullptr;
    QPushButton* pause = nullptr;
    QPushButton* resume = nullptr;
    QPushButton* minimizeToTray = nullptr;

    QMenuBar* menuBar = nullptr;
    // To hide or disable a menu's entry in the bar, use its menuAction(); hiding the QMenu itself
    // just closes the popup.
    QMenu* menuMacOSMenu = nullptr;
    QMenu* menuFile = nullptr;
    QMenu* menuEdit = nullptr;
    QMenu* menuConvert = nullptr;
    QMenu* menuWhen_complete = nullptr;
    QMenu* menuPlayback = nullptr;
    QMenu* menuTools = nullptr;
    QMenu* menuWindow = nullptr;

    // Builds everything once; the window must declare the slots OnItemClicked(QModelIndex).
    void setupUi(QMainWindow* window);
    // Sets every translated text; texts the form leaves empty are emptied again.
    void retranslateUi(QMainWindow* window);
};

namespace Ui {
using MainFormClass = Ui_MainFormClass;
}
