#include "src/Applications/Ostrane/MainForm.h"

#include "App/Application.h"
#include "App/Lifetime/ILifetimeManager.h"
#include "App/Settings/ISettingsManager.h"
#include "Core/ioPath.h"
#include "Transcoder/TranscoderModel.h"
#include "Util/Widgets/AlertBox.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/ItemListHeader.h"

#include <QFileInfo>
#include <QListView>

#include <QCloseEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <glog/logging.h>

#include <stdexcept>

namespace {
const char* const kGeometryKey = "appWindowGeometry";
}

MainForm::MainForm(Tavrin::TranscoderModel& model, std::shared_ptr<Tavrin::App::IApplicationRegistryProvider>,
                   QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags), m_model(model)
{
    setObjectName("MainForm");
    setWindowTitle("Transvelor");
    auto* central = new QWidget(this);
    central->setObjectName("centralWidget");
    auto* layout = new QVBoxLayout(central);
    auto* title = new QLabel("Transvelor", central);
    title->setObjectName("placeholderTitle");
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    m_listHeader = new Tavrin::ItemListHeader(central);
    layout->addWidget(m_listHeader);
    m_listView = new QListView(central);
    m_listView->setObjectName("itemListView");
    layout->addWidget(m_listView, 1);
    setCentralWidget(central);
    resize(960, 600);
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setObjectName("refreshTimer");
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(300);
}

MainForm::~MainForm() = default;

void MainForm::AddPreloadedFiles(const QStringList& files) { m_preloaded += files; }

void MainForm::PreloadFiles()
{
    if (m_preloaded.isEmpty())
        return;
    const QStringList files = m_preloaded;
    m_preloaded.clear();
    AddFiles(files);
}

void MainForm::AddFiles(const QStringList& files)
{
    if (files.isEmpty())
        throw std::logic_error("Add list files is empty.");
    std::vector<Tavrin::ioPath> paths;
    for (const QString& f : files)
        paths.push_back(Tavrin::ioPath::from(f));
    LOG(INFO) << "Adding " << paths.size() << " file(s)";
    emit AddListItems(paths, QFileInfo(files.front()).absolutePath());
    emit FilesAdded(files);
}

void MainForm::AddFile(const QString& path) { AddFiles({path}); }

QListView* MainForm::GetListView() const { return m_listView; }

Tavrin::ItemListHeader* MainForm::GetItemListHeader() const { return m_listHeader; }

void MainForm::ShowErrorBox(const QString&, const QString& message, Qt::TextFormat format) const
{
    Tavrin::Util::AlertBox box(Tavrin::Util::AlertBox::Error, QString(), message, QMessageBox::Ok);
    box.setObjectName("errorAlertBox");
    box.setTextFormat(format);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

void MainForm::Initialize(Tavrin::ClientAPI::PresetStoragePtr presets) { m_presets = std::move(presets); }

void MainForm::InstallExportWidgets(const QList<QWidget*>& widgets)
{
    for (QWidget* widget : widgets)
        centralWidget()->layout()->addWidget(widget);
}

void MainForm::UpdateItemActionsEnabled() {}

void MainForm::SetCurrentItemUid(std::uint32_t uid) { m_currentItemUid = uid; }

void MainForm::OnUpdateJoinState(bool, bool) {}

void MainForm::OnTranscoderModelStatusChanged(uint) {}

void MainForm::OnAllTranscodingCompleted(bool, const std::vector<Tavrin::ioPath>&) {}

void MainForm::StopRamainingTimer() {}

void MainForm::OnItemAboutToBeRemoved(std::uint32_t uid)
{
    if (m_currentItemUid == uid)
        m_currentItemUid = 0;
}

void MainForm::OnStartPlayback() {}

void MainForm::OnItemQualityEditorRequested(std::uint32_t, QWidget*) {}

void MainForm::OnOutputPathEditorRequested(std::uint32_t, QWidget*) {}

void MainForm::OnAccelerationSettingsRequested() {}

void MainForm::OnChangeTotalProgress(Progress progress) { m_totalProgress = progress; }

void MainForm::OnStartExtractSubtitles() { m_totalProgress = Progress{}; }

void MainForm::ShowTrayMessage(const QString&, const QString&) {}

void MainForm::RestoreGeometry()
{
    if (const auto settings = Tavrin::App::Application::GetSettingsManager()) {
        const auto bytes = settings->GetByteArray(kGeometryKey, {});
        if (!bytes.empty())
            restoreGeometry(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
    }
}

void MainForm::SaveGeometry()
{
    if (const auto settings = Tavrin::App::Application::GetSettingsManager()) {
        const QByteArray g = saveGeometry();
        settings->SetByteArray(kGeometryKey, std::vector<unsigned char>(g.begin(), g.end()));
    }
}

void MainForm::SetPatentActivator(const Tavrin::Proc::IPatentActivator::Ptr& activator)
{
    m_patentActivator = activator;
}

void MainForm::BringToFront()
{
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void MainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    QTimer::singleShot(0, this, [this] { emit FirstShow(); });
}

void MainForm::closeEvent(QCloseEvent* event)
{
    // Closing the window ends the program; the last window closing alone does not.
    if (const auto lifetime = Tavrin::App::Application::GetLifetimeManager())
        lifetime->tryToQuit();
    event->accept();
}
