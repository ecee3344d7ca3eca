// Paints the main window's small widgets, the help window and an onboarding tooltip in
// the Dark theme and saves one picture each into a folder, for review:
//   MainWindowWidgetsScreenshot <folder>
// Every Qt warning is printed and makes the program fail.
#include "HelpSystem/Adapters/ArrowTooltipCompositePresenter.h"
#include "HelpSystem/Adapters/MainWindowTooltipPresenter.h"
#include "HelpSystem/Adapters/TooltipArrowPresenter.h"
#include "HelpSystem/Adapters/TooltipPresenter.h"
#include "HelpSystem/Details/FrameContentLimiter.h"
#include "HelpSystem/Details/TargetAdapter.h"
#include "HelpSystem/Details/TooltipFactory.h"
#include "HelpSystem/HelpWindow.h"
#include "HelpSystem/TooltipComponent.h"
#include "HelpSystem/TutorialAreaComponent.h"
#include "src/Applications/Ostrane/DragDropListView.h"
#include "src/Applications/Ostrane/DynamicIconButton.h"
#include "src/Applications/Ostrane/ProgressButton.h"
#include "src/Applications/Ostrane/ToolTipWidget.h"
#include "src/Applications/Ostrane/Tutorials/IntroTutorialPanel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringListModel>
#include <QTest>
#include <QVBoxLayout>

#include <iostream>

using namespace Tavrin;

namespace {

// Raised only by CountWarnings; main returns 1 when it is above zero.
int g_qtWarnings = 0;

// Takes the place of Qt's own message output, so debug and info messages and the two texts
// filtered below are dropped without a trace.
void CountWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // The platform's own remarks are not faults of the widgets.
    if (message.contains(QLatin1String("This plugin does not support")) || message.contains(QLatin1String("XDG_RUNTIME_DIR")))
        return;
    if (type != QtDebugMsg && type != QtInfoMsg) {
        ++g_qtWarnings;
        std::cerr << "Qt: " << message.toStdString() << std::endl;
    }
}

// Joins the theme's files in the order listed. Between rules of equal weight Qt lets the later one
// win, so changing the order can change the pictures. A file that cannot be opened adds nothing.
QString StyleSheet()
{
    QString css;
    const QDir theme(QStringLiteral(TRANSVELOR_SOURCE_ROOT "/resources/themes/Dark"));
    for (const char* module : {"Ostrane_ThemeBase", "Ostrane_MainForm", "Ostrane_MainForm_Tutorial", "Ostrane_MainForm_Items",
                               "Ostrane_ToolTipWidget", "Ostrane", "HelpSystem"}) {
        QFile file(theme.filePath(QString::fromLatin1(module) + QStringLiteral(".qss")));
        if (file.open(QIODevice::ReadOnly))
            css += QString::fromUtf8(file.readAll()) + QLatin1Char('\n');
    }
    return css;
}

bool Save(QWidget& widget, const QDir& folder, const QString& name)
{
    // Lets pending layout and style work finish, so the picture shows the changes made just before
    // the call.
    QApplication::processEvents();
    // grab renders the widget with its child widgets and does not copy the screen, so a separate
    // window lying over it would not be in the picture.
    const bool saved = widget.grab().save(folder.filePath(name + ".png"));
    std::cout << folder.filePath(name + ".png").toStdString() << (saved ? "" : " (failed)") << std::endl;
    return saved;
}

// A stand-in of the main window's areas for the help window and the tooltips to point at.
QWidget* Area(const QString& name, const QString& text, QWidget* parent)
{
    auto* area = new QFrame(parent);
    area->setObjectName(name);
    // The name in the selector keeps the rule to this one frame. QLabel derives from QFrame, so a
    // plain QFrame rule would draw the border around the label inside as well.
    area->setStyleSheet(QStringLiteral("QFrame#%1 { background-color: #222532; border: 1px solid #303344; }").arg(name));
    auto* box = new QVBoxLayout(area);
    auto* label = new QLabel(text, area);
    label->setStyleSheet(QStringLiteral("background: transparent;"));
    box->addWidget(label, 0, Qt::AlignCenter);
    return area;
}

}  // namespace

int main(int argc, char** argv)
{
    // Installed before the application object is made, so warnings from its start-up count too.
    qInstallMessageHandler(CountWarnings);
    QApplication app(argc, argv);
    if (argc < 2) {
        std::cerr << "usage: MainWindowWidgetsScreenshot <folder>" << std::endl;
        // The program returns 2 for a missing argument, 1 for a window that never appears, a
        // failed save or a Qt warning, and 0 otherwise.
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    // Creates the folder itself together with missing parents; one that already exists is fine.
    folder.mkpath(QStringLiteral("."));
    app.setStyleSheet(StyleSheet());

    // Progress button, at rest and at 40 %.
    QWidget buttons;
    buttons.setObjectName(QStringLiteral("centralWidget"));
    auto* row = new QHBoxLayout(&buttons);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    auto* idle = new ProgressButton(&buttons);
    idle->SetButtonText(QStringLiteral("Preview"));
    auto* running = new ProgressButton(&buttons);
    running->SetButtonText(QStringLiteral("Preview"));
    // At exactly this width the 40 % line is 160 * 40 / 100 = 64 pixels long.
    running->setMinimumWidth(160);
    running->SetProgressEnabled(true);
    Progress progress;
    progress.percent = 40;
    running->SetProgress(progress);
    auto* icon = new DynamicIconButton(&buttons);
    icon->SetIconNormal(QStringLiteral(":/icons/Widgets/close.svg"));
    icon->SetIconHovered(QStringLiteral(":/icons/Widgets/close-hover.svg"));
    icon->setFixedSize(32, 32);
    row->addWidget(idle);
    row->addWidget(running);
    row->addWidget(icon);
    buttons.show();
    if (!QTest::qWaitForWindowExposed(&buttons))
        return 1;
    bool ok = Save(buttons, folder, QStringLiteral("ProgressButton"));

    // The pop-up hint as the main window configures its join hint.
    ToolTipWidget hint(nullptr, true);
    hint.SetMainWidgetName(QStringLiteral("joinToolTip"));
    hint.SetHeaderText(QStringLiteral("<b>Would you like to merge the added files?</b>"));
    hint.SetBodyText(QStringLiteral(
        "The added clips have the same format and resolution.<br> You can merge them almost instantly and with no "
        "quality<br> loss. Simply select the \"Merge files\" option and choose a <br>format with the \"Quickpass\" "
        "badge."));
    hint.SetCheckBoxText(QStringLiteral("Don't show lossless merge tooltip again"));
    hint.Show();
    // Save stands before ok on purpose: the other way round, one failed picture would make && skip
    // all the later ones.
    ok = Save(hint, folder, QStringLiteral("ToolTipWidget")) && ok;
    hint.hide();

    // A window with the tutorial panel, a list and the areas the help window explains.
    QWidget window;
    window.setObjectName(QStringLiteral("centralWidget"));
    window.resize(1000, 640);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* panel = new Converter::IntroTutorialPanel(&window);
    panel->setObjectName(QStringLiteral("tutorialPanel"));
    column->addWidget(panel);
    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(16, 16, 16, 16);
    middle->setSpacing(16);
    auto* list = new DragDropListView(&window);
    list->setObjectName(QStringLiteral("files"));
    QStringListModel rows({QStringLiteral("first clip.mp4"), QStringLiteral("second clip.mkv"), QStringLiteral("song.flac")});
    // The view does not own the model. rows is destroyed before window at the end of main, and a
    // Qt item view lets go of a model that is destroyed.
    list->setModel(&rows);
    auto* presets = Area(QStringLiteral("presetsPanel"), QStringLiteral("Presets"), &window);
    presets->setFixedWidth(360);
    // The list takes the width left over: at 1000 pixels, less two margins and one gap of 16 and
    // the 360 of the presets, that is 592.
    middle->addWidget(list, 1);
    middle->addWidget(presets);
    column->addLayout(middle, 1);
    auto* bottom = Area(QStringLiteral("bottomPanelContents"), QString(), &window);
    bottom->setFixedHeight(72);
    auto* bottomRow = new QHBoxLayout;
    auto* start = new QPushButton(QStringLiteral("CONVERT"), bottom);
    start->setObjectName(QStringLiteral("start"));
    // The cast holds because Area gives its frame a QVBoxLayout; another layout there needs a
    // change here.
    static_cast<QVBoxLayout*>(bottom->layout())->addLayout(bottomRow);
    // The stretch comes first and takes the free space, which pushes the button to the right end.
    bottomRow->addStretch();
    bottomRow->addWidget(start);
    column->addWidget(bottom);
    window.show();
    // From here on the areas have their real size and place, which the help window and the
    // tooltips below need to point at them.
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    ok = Save(window, folder, QStringLiteral("TutorialPanelAndList")) && ok;

    // Declared after window and so destroyed before it, while the widgets it points at still
    // exist.
    auto help = std::make_shared<HelpSystem::HelpWindow>(&window);
    // One highlighter, taken from the help window, is shared by both areas and all their tooltips.
    const auto highlighter = help->GetTargetHighlighter();
    const auto presetsArea = std::make_shared<HelpSystem::TutorialAreaComponent>(
        QStringLiteral("PresetsPanel"), GUI::Target({presets}, QMargins()), highlighter, GUI::PlacementUtils::Beside);
    presetsArea->AddChild(std::make_shared<HelpSystem::TooltipComponent>(
                              QStringLiteral("Presets"), QStringLiteral("Select the needed preset for conversion."),
                              GUI::Target({presets}, QMargins(-14, 0, -14, 0)), highlighter, GUI::PlacementUtils::Bottom),
                          -1);
    // Points at the same widget as the tooltip before it and differs only in text and margins.
    presetsArea->AddChild(std::make_shared<HelpSystem::TooltipComponent>(
                              QStringLiteral("PresetsSearch"),
                              QStringLiteral("To search quickly, enter a format or device name."),
                              GUI::Target({presets}, QMargins(1, 1, 1, 1)), highlighter, GUI::PlacementUtils::Bottom),
                          -1);
    const auto bottomArea = std::make_shared<HelpSystem::TutorialAreaComponent>(
        QStringLiteral("BottomPanel"), GUI::Target({bottom}, QMargins()), highlighter, GUI::PlacementUtils::Beside);
    bottomArea->AddChild(std::make_shared<HelpSystem::TooltipComponent>(
                             QStringLiteral("StartConverting"), QStringLiteral("To start conversion, click CONVERT."),
                             GUI::Target({start}, QMargins()), highlighter, GUI::PlacementUtils::Bottom),
                         -1);
    // presetsArea goes in first and bottomArea second. After the single Next below, the tooltip
    // opened is the one of the second area.
    help->AddChild(presetsArea, -1);
    help->AddChild(bottomArea, -1);
    help->SetExpanded(true);
    ok = Save(window, folder, QStringLiteral("HelpWindow")) && ok;
    help->Next();
    // Index 0 is the only child bottomArea was given. The cast yields null for a child that is not
    // a TooltipComponent, so a different first child needs a change here.
    qobject_cast<HelpSystem::TooltipComponent*>(bottomArea->GetChild(0).get())->SetExpanded(true);
    ok = Save(window, folder, QStringLiteral("HelpWindowHint")) && ok;
    // Collapsed again, so the last picture shows the onboarding tooltip without the help window
    // over it.
    help->SetExpanded(false);

    // The "Convert" onboarding tooltip over the window.
    auto [tooltip, arrow] = HelpSystem::Details::TooltipFactory().Create(
        start, 1, 0, QStringLiteral("Convert"), QStringLiteral("Click on the button to start converting"));
    // The tooltip and its arrow are two separate objects: each gets its own presenter, and the
    // composite brings them together for the main presenter.
    auto presenter = std::make_shared<HelpSystem::Adapters::MainWindowTooltipPresenter>(
        std::make_shared<HelpSystem::Adapters::ArrowTooltipCompositePresenter>());
    // The components are registered under the number 2, the same that ShowTooltip is given below;
    // the two must stay alike. The target is the button the tooltip was created for.
    presenter->AddTooltipComponents(2, std::make_shared<HelpSystem::Details::TargetAdapter>(start, 0, 0, 0, 0),
                                    std::make_shared<HelpSystem::Details::FrameContentLimiter>(&window, 0, 30, 0, 30),
                                    std::make_shared<HelpSystem::Adapters::TooltipPresenter>(tooltip),
                                    std::make_shared<HelpSystem::Adapters::TooltipArrowPresenter>(arrow));
    presenter->ShowTooltip(2);
    ok = Save(window, folder, QStringLiteral("OnboardingTooltip")) && ok;

    // Each message was already printed when it came; this adds the total.
    if (g_qtWarnings > 0)
        std::cerr << g_qtWarnings << " Qt warning(s)" << std::endl;
    return ok && g_qtWarnings == 0 ? 0 : 1;
}
