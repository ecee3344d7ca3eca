/*
 * Takes in media named by start-up paths, drag and drop, the file and folder dialogs or the DVD
 * menu, and passes it on as signals. Paths from preloading, drops and those dialogs meet in
 * AddFiles, which either collects them at once through MediaIntake or queues them in
 * m_intakeSlicer. HandOnCollected reports what was left out and emits AddItem or AddListItems for
 * the rest. DVD folders take a shorter way, through OnAddDVD to the AddDVD signal. Dropped paths
 * are gathered in m_droppedPaths and handled together on a later turn of the event loop.
 */
#include "src/Applications/Ostrane/MainForm.h"

#include "App/Application.h"
#include "App/Settings/ISettingsManager.h"
#include "Conf/IFormatFile.h"
#include "Core/Exception.h"
#include "Core/FileUtils.h"
#include "Gui/StandardDialogs.h"
#include "GuiUtil/DvdDrives.h"
#include "HelpSystem/Adapters/MainWindowTooltipPresenter.h"
#include "HelpSystem/UseCases/ITooltipInteractor.h"
#include "Transcoder/TranscoderModel.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/FileStorage/FileStorageFactory.h"
#include "src/Applications/Ostrane/FileStorage/IFileStorage.h"
#include "src/Applications/Ostrane/IntakeSlicer.h"
#include "src/Applications/Ostrane/MediaIntake.h"
#include "src/Applications/Ostrane/Statistics/MainWindowStatisticsHandler.h"
#include "Util/Widgets/AlertBox.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>

#include <glog/logging.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

// Appends, so several calls before PreloadFiles add up; no path is checked here.
void MainForm::AddPreloadedFiles(const QStringList& files) { m_preloadedPaths += files; }

void MainForm::PreloadFiles()
{
    if (m_preloadedPaths.isEmpty())
        return;
    // The list is copied and the member emptied before AddFiles runs, so a second PreloadFiles,
    // even one reached from inside AddFiles, does not add the same paths twice.
    const QStringList files = m_preloadedPaths;
    m_preloadedPaths.clear();
    AddFiles(files);
}

namespace {
// Up to this many paths are checked in the call itself (about a millisecond); a longer
// list is collected over the next turns of the event loop.
constexpr int kCollectedInTheCall = 100;
}  // namespace

void MainForm::AddFiles(const QStringList& files)
{
    // Only this one bit is tested, so other status bits may be set beside it: a status of 12 is
    // turned away, a status of 4 goes on. The paths are not kept for later.
    if (m_model.GetStatus() & 8) {
        VLOG(30) << "Cannot add files during converting";
        return;
    }
    // An empty list is an error of the caller, which is why PreloadFiles, OnFilesDropped and
    // OpenFiles test theirs first.
    if (files.isEmpty())
        BOOST_THROW_EXCEPTION(boost::enable_error_info(std::logic_error("Add list files is empty."))
                              << Tavrin::ErrorCallStack(Tavrin::Core::StackDebugInfo::Descr()));
    // Behind an add still being collected a small one waits its turn too.
    if (files.size() > kCollectedInTheCall || m_intakeSlicer->IsBusy()) {
        // With an idle slicer 100 paths are still collected in this call and 101 come here. Listed
        // paths are counted, so a single folder counts as 1 however much it holds.
        m_intakeSlicer->Add(files);
        return;
    }
    // The callback lets MediaIntake hand a DVD folder to OnAddDVD while it collects. The intake is
    // a local object and is gone when the call ends.
    const Tavrin::MediaIntake intake([this](const QString& folder) { OnAddDVD(folder); });
    HandOnCollected(intake.Collect(files));
}

// Concerns only lists given to the slicer; a short list is finished within AddFiles itself.
void MainForm::StopAdding() { m_intakeSlicer->Stop(); }

// Reporting and adding are independent: a result with 1 missing path and 2 files gives both a
// message and an AddListItems signal.
void MainForm::HandOnCollected(Tavrin::MediaIntake::Collected collected)
{
    if (!collected.missing.isEmpty() || !collected.refused.empty())
        ShowNotAdded(collected);
    if (collected.files.empty())
        return;
    LOG(INFO) << "Adding " << collected.files.size() << " file(s)";
    // A lone file goes out without the common path; two or more are sent together with it.
    if (collected.files.size() == 1)
        emit AddItem(collected.files.front());
    else
        emit AddListItems(collected.files, collected.commonPath);
    // The interactor is created in ConfigureOnboardingTooltips and is null before that. While the
    // onboarding is paused it is not told of added files.
    if (m_tooltipInteractor && !m_onboardingPaused)
        m_tooltipInteractor->OnItemAdded();
}

// Puts both lists into one message. With missing paths alone a single sentence covers them; as
// soon as one path was refused, each path gets a line with its own reason.
void MainForm::ShowNotAdded(const Tavrin::MediaIntake::Collected& collected)
{
    const QStringList& paths = collected.missing;
    LOG(WARNING) << paths.size() << " file(s) to add were not found, " << collected.refused.size() << " are no files";
    QStringList names;
    for (const QString& path : paths)
        names << QDir::toNativeSeparators(path);
    QString text;
    if (collected.refused.empty()) {
        // front() needs an entry: HandOnCollected comes here only when at least one list is
        // filled, so with none refused there is a missing path.
        text = paths.size() == 1 ? tr("The file was not found and was not added:\n%1").arg(names.front())
                                 : tr("These files were not found and were not added:\n%1").arg(names.join('\n'));
    } else {
        QStringList lines;
        // Missing paths come first, then refused ones: 1 missing and 2 refused give three lines.
        for (const QString& name : names)
            lines << tr("%1: not found").arg(name);
        for (const auto& refused : collected.refused)
            lines << tr("%1: %2").arg(QDir::toNativeSeparators(refused.path), refused.why);
        text = tr("These were not added:\n%1").arg(lines.join('\n'));
    }
    // Not modal: files handed over at start must not hold up the window.
    auto* box = new Tavrin::Util::AlertBox(Tavrin::Util::AlertBox::Error, QString(), text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("missingFilesAlertBox"));
    // open() returns at once, so the box has to outlive this method; it is made on the heap and
    // deletes itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// Accepts a drag as soon as there is a path; whether it can be added is found out after the drop.
bool MainForm::HandleFileDrag(const std::string& path) { return !path.empty(); }

bool MainForm::HandleFileDrop(const std::string& path)
{
    // Only local files: a URL of any other scheme reaches here as an empty path.
    if (path.empty())
        return false;
    // Each call brings one path, and only the first starts the timer, so 5 dropped files make 5
    // calls but one OnFilesDropped. The timer cannot fire before control returns to the event
    // loop, by which time the path below is stored.
    if (!m_dropPending) {
        QTimer::singleShot(0, this, &MainForm::OnFilesDropped);
        m_dropPending = true;
    }
    m_droppedPaths << QString::fromStdString(path);
    return true;
}

void MainForm::OnFilesDropped()
{
    if (m_hintPresenter)
        m_hintPresenter->HideTooltip();
    // The flag is cleared and the list taken out before AddFiles runs, so a drop that arrives
    // meanwhile starts a timer and a list of its own.
    m_dropPending = false;
    const QStringList paths = std::exchange(m_droppedPaths, {});
    if (!paths.isEmpty()) {
        AddFiles(paths);
        // Counted once for the whole batch of paths, not once per file.
        Tavrin::Converter::MainWindowStatisticsHandler::GetInstance().OnAdd(Tavrin::Converter::MainWindowStatisticsHandler::AddDragNDrop);
    }
}

namespace {
// A dialog given a folder that does not exist types its last part into the name field: start
// in the nearest folder that does (a new user's home may have no "Videos").
QString ExistingDialogFolder(const QString& wanted)
{
    // Climbs one parent at a time: for /home/u/Videos/new, where only /home/u exists, two steps
    // end at /home/u. An empty wish starts from the home folder.
    QFileInfo at(wanted.isEmpty() ? QDir::homePath() : wanted);
    while (!at.isDir()) {
        const QString parent = at.absolutePath();
        // The parent of a root is the root itself, so without this test a drive that is not there
        // would keep the loop running for ever.
        if (parent == at.absoluteFilePath() || parent.isEmpty())
            return QDir::homePath();
        at = QFileInfo(parent);
    }
    return at.absoluteFilePath();
}
}  // namespace

// Shared by the video, audio, image and plus handlers. The groups decide which filters are
// offered, selectedFilter which one is preset (null presets none), and key names the settings
// entry with the last folder; defaultDir serves when there is no such entry or no settings
// manager.
void MainForm::OpenFiles(const std::vector<std::string>& groups, QString* selectedFilter, const std::string& key,
                         const QString& defaultDir)
{
    const auto settings = Tavrin::App::Application::GetSettingsManager();
    const QString folder = ExistingDialogFolder(
        settings ? QString::fromStdString(settings->GetString(key, defaultDir.toStdString())) : defaultDir);
    const QStringList files =
        QFileDialog::getOpenFileNames(this, tr("Open File"), folder, Tavrin::MediaIntake::GetExtFilterForDialog(groups),
                                      selectedFilter, QFileDialog::HideNameFilterDetails);
    // A cancelled dialog gives an empty list, on which AddFiles would throw; the remembered folder
    // stays as it was.
    if (files.isEmpty())
        return;
    AddFiles(files);
    // The folder of the first file is remembered: /m/trip/1.mp4 stores /m/trip.
    if (settings)
        settings->SetString(key, QFileInfo(files.front()).dir().path().toStdString());
}

namespace {
// The result may be empty or name a folder that does not exist yet; ExistingDialogFolder copes
// with both, so nothing is checked here.
QString StandardFolder(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location);
}
const std::vector<std::string> kAllGroups{Tavrin::Conf::IFormatFile::GROUP_ALL_VIDEO,
                                          Tavrin::Conf::IFormatFile::GROUP_ALL_AUDIO,
                                          Tavrin::Conf::IFormatFile::GROUP_ALL_IMAGES};
}  // namespace

// Offers all three groups with the video filter preset, so audio and images can be picked here too
// after changing the filter. The click is counted even if the dialog is then cancelled.
void MainForm::OnAddVideoClicked()
{
    Tavrin::Converter::MainWindowStatisticsHandler::GetInstance().OnAdd(Tavrin::Converter::MainWindowStatisticsHandler::AddVideo);
    // Must be a variable, because the dialog writes the filter the user ended with back through
    // the pointer.
    QString selected = Tavrin::MediaIntake::GetGroupExtFilter(Tavrin::Conf::IFormatFile::GROUP_ALL_VIDEO);
    OpenFiles(kAllGroups, &selected, Tavrin::Settings::lastVideoDirectory, StandardFolder(QStandardPaths::MoviesLocation));
}

void MainForm::OnAddAudioClicked()
{
    Tavrin::Converter::MainWindowStatisticsHandler::GetInstance().OnAdd(Tavrin::Converter::MainWindowStatisticsHandler::AddAudio);
    QString selected = Tavrin::MediaIntake::GetGroupExtFilter(Tavrin::Conf::IFormatFile::GROUP_ALL_AUDIO);
    OpenFiles(kAllGroups, &selected, Tavrin::Settings::lastAudioDirectory, StandardFolder(QStandardPaths::MusicLocation));
}

void MainForm::OnAddImageClicked()
{
    Tavrin::Converter::MainWindowStatisticsHandler::GetInstance().OnAdd(Tavrin::Converter::MainWindowStatisticsHandler::AddImages);
    QString selected = Tavrin::MediaIntake::GetGroupExtFilter(Tavrin::Conf::IFormatFile::GROUP_ALL_IMAGES);
    // Unlike the video and audio handlers this one offers the image group alone.
    OpenFiles({Tavrin::Conf::IFormatFile::GROUP_ALL_IMAGES}, &selected, Tavrin::Settings::lastImageDirectory,
              StandardFolder(QStandardPaths::PicturesLocation));
}

void MainForm::OnAddFilesPlusClicked()
{
    Tavrin::Converter::MainWindowStatisticsHandler::GetInstance().OnAdd(Tavrin::Converter::MainWindowStatisticsHandler::AddPlus);
    // No filter is preset here, and the remembered folder is shared with OnAddVideoClicked.
    OpenFiles(kAllGroups, nullptr, Tavrin::Settings::lastVideoDirectory, StandardFolder(QStandardPaths::MoviesLocation));
}

void MainForm::OnAddFolderClicked()
{
    Tavrin::Converter::MainWindowStatisticsHandler::GetInstance().OnAdd(Tavrin::Converter::MainWindowStatisticsHandler::AddFolder);
    const auto settings = Tavrin::App::Application::GetSettingsManager();
    const QString movies = StandardFolder(QStandardPaths::MoviesLocation);
    const QString remembered = settings ? QString::fromStdString(settings->GetString(
                                              Tavrin::Settings::lastAddFolderDirectory, movies.toStdString()))
                                        : movies;
    // A window that stays on top would hide the dialog.
    const Qt::WindowFlags flags = windowFlags();
    // Read before the flags are touched, because changing window flags hides the window and
    // isVisible() would then answer false.
    const bool visible = isVisible();
    if (visible && (flags & Qt::WindowStaysOnTopHint)) {
        // setWindowFlags() hides the window, hence the show() after it.
        setWindowFlags(flags & ~Qt::WindowStaysOnTopHint);
        show();
    }
    const QString folder =
        QFileDialog::getExistingDirectory(this, tr("Add Folder"), ExistingDialogFolder(remembered), QFileDialog::ShowDirsOnly);
    // Differing flags mean the hint was taken off above. The window is restored before the test
    // for a cancelled dialog, so cancelling puts it back on top too.
    if (visible && windowFlags() != flags) {
        setWindowFlags(flags);
        show();
    }
    if (folder.isNull())
        return;
    // The parent of the chosen folder is stored, so after /media/trips/may the next dialog starts
    // in /media/trips, beside it.
    if (settings)
        settings->SetString(Tavrin::Settings::lastAddFolderDirectory, QFileInfo(folder).dir().path().toStdString());
    AddFiles({folder});
}

void MainForm::OnAddDVDClicked()
{
    Tavrin::Converter::MainWindowStatisticsHandler::GetInstance().OnAdd(Tavrin::Converter::MainWindowStatisticsHandler::AddDVD);
    const auto settings = Tavrin::App::Application::GetSettingsManager();
    const QString movies = StandardFolder(QStandardPaths::MoviesLocation);
    const QString remembered =
        settings ? QString::fromStdString(settings->GetString(Tavrin::Settings::lastDVDDirectory, movies.toStdString()))
                 : movies;
    const QString path = Tavrin::Gui::StandardDialogs::getDVDDirectory(this, tr("Open DVD"), ExistingDialogFolder(remembered));
    if (!path.isEmpty())
        OnAddDVD(path);
}

void MainForm::OnAddDVDDriveClicked(const QString& dvdDrivePath)
{
    if (!dvdDrivePath.isEmpty())
        OnAddDVD(dvdDrivePath);
}

void MainForm::OnAddFilesStorageClicked()
{
    if (const auto storage = Tavrin::Converter::FileStorageFactory::GetInstance().GetFileStorageController())
        storage->ShowFileStorage();
}

// Common end of the DVD dialog, the DVD menu and the callback given to MediaIntake.
void MainForm::OnAddDVD(const QString& path)
{
    if (!path.isEmpty())
        emit AddDVD(Tavrin::ioPath::from(path));
}

// Fills the menu anew with the mounted discs, then the remembered folder if it is not among them,
// then the entry that opens the dialog.
void MainForm::AddDVDMenu(QMenu* menu)
{
    menu->clear();
    std::vector<Tavrin::ioPath> places = Tavrin::Util::MountedDVD();
    const auto settings = Tavrin::App::Application::GetSettingsManager();
    const std::string last = settings ? settings->GetString(Tavrin::Settings::lastDVDDirectory, {}) : std::string();
    if (!last.empty()) {
        // The suffix comes off before comparing, so a remembered VIDEO_TS folder of a mounted disc
        // does not show up as a second entry for that disc.
        const Tavrin::ioPath folder = Tavrin::Core::RemoveDirectorySuffixIfRequired(Tavrin::ioPath(last), "VIDEO_TS");
        const bool mounted = std::any_of(places.begin(), places.end(),
                                         [&](const Tavrin::ioPath& p) { return p.utf8string() == folder.utf8string(); });
        if (!mounted)
            places.push_back(folder);
    }
    for (const Tavrin::ioPath& place : places) {
        QString text = place.toQString();
        // Only a place that is itself a root, such as a drive, gets the disc's label.
        if (place.native() == place.native().root_path())
            text += Tavrin::Util::DVDLabel(place);
        QAction* action = menu->addAction(text);
        action->setObjectName(QStringLiteral("locationAction"));
        // The suffix goes back on for opening. The lambda keeps its own copy of the path, as the
        // list of places ends with this method.
        const QString target = Tavrin::Core::AddDirectorySuffixIfRequired(place, "VIDEO_TS").toQString();
        connect(action, &QAction::triggered, this, [this, target] { OnAddDVDDriveClicked(target); });
    }
    QAction* load = menu->addAction(tr("Load DVD Folder"));
    load->setObjectName(QStringLiteral("addDVDFolderAction"));
    connect(load, &QAction::triggered, this, &MainForm::OnAddDVDClicked);
}

void MainForm::AddFile(const QString& path) { AddFiles({path}); }

void MainForm::OnDestinationDirectoryChanged(const QString& path, bool destinationTheSameAsInput)
{
    // Both values are set before the status handler is run by hand with the model's present
    // status, so it already finds the new destination.
    m_model.SetDestinationTheSameAsSource(destinationTheSameAsInput);
    m_model.SetDestinationDirectoryPath(Tavrin::ioPath::from(path), false);
    OnTranscoderModelStatusChanged(m_model.GetStatus());
}
