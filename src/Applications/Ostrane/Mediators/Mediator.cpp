#include "src/Applications/Ostrane/Mediators/Mediator.h"

#include "src/Applications/Ostrane/ExternalStimulus/ExternalStimulusController.h"
#include "src/Applications/Ostrane/FileStorage/FileStorageFactory.h"
#include "src/Applications/Ostrane/Application.h"
#include "src/Applications/Ostrane/MainForm.h"
#include "src/Applications/Ostrane/Mediators/TranscoderMediator.h"

#include <glog/logging.h>

namespace Tavrin {

Mediator::Mediator(MainForm& mainForm, TranscoderModel& model,
                   std::shared_ptr<Converter::ExternalStimulusController> stimuli, const ioPath& statisticDumpPath,
                   std::shared_ptr<App::ILaunchTypeProcessor> launchType)
    : m_mainForm(mainForm),
      m_model(model),
      m_stimuli(std::move(stimuli)),
      m_statisticDumpPath(statisticDumpPath),
      m_launchType(std::move(launchType))
{
    connect(&m_mainForm, &MainForm::FirstShow, this, &Mediator::OnApplicationStarted);
    m_mainForm.RestoreGeometry();
    if (auto* application = qobject_cast<ConverterApplication*>(QCoreApplication::instance()))
        connect(&m_mainForm, &MainForm::WhenCompleteModeChanged, application, &ConverterApplication::SetCurrentWhenCompleteMode);
    m_transcoderMediator =
        std::make_shared<TranscoderMediator>(this, m_mainForm, m_model, m_statisticDumpPath, m_launchType);
    m_fileStorage = Converter::FileStorageFactory::GetInstance().GetFileStorageController();
    if (m_fileStorage)
        m_fileStorageRegistration.emplace(*m_fileStorage, this);
}

Mediator::~Mediator()
{
    m_mainForm.SaveGeometry();
    m_transcoderMediator.reset();
}

TranscoderMediator* Mediator::GetTranscoderMediator() const { return m_transcoderMediator.get(); }

void Mediator::OnAddFiles(const std::vector<ioPath>& files)
{
    if (files.empty())
        return;
    QStringList paths;
    for (const ioPath& file : files)
        paths << file.toQString();
    m_mainForm.AddFiles(paths);
}

void Mediator::OnApplicationStarted()
{
    LOG(INFO) << "Application started";
    if (m_stimuli)
        m_stimuli->Do(Converter::ExternalStimulusController::Exec, {Converter::ExternalStimulusController::ThankForInstall});
    m_mainForm.PreloadFiles();
}

}  // namespace Tavrin
