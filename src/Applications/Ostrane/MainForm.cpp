#include "src/Applications/Ostrane/MainForm.h"

#include "App/Application.h"
#include "App/Lifetime/ILifetimeManager.h"
#include "App/Settings/ISettingsManager.h"
#include "Core/ioPath.h"
#include "Transcoder/TranscoderModel.h"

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
    setCentralWidget(central);
    resize(960, 600);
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
    m_model.AddListItems(paths, nullptr, "");
    emit FilesAdded(files);
}

void MainForm::AddFile(const QString& path) { AddFiles({path}); }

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
