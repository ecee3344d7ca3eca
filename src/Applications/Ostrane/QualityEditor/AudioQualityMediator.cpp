/*
 * Connects one audio quality controller to its panel and the main window for as long as the
 * mediator lives. Construction does all the work: the controller gets the panel first, then window
 * signals are passed in and controller signals passed out, and last a stream size predictor is
 * installed and a first prediction requested. The lambdas hold the window by reference, so it must
 * outlive the mediator.
 */
#include "src/Applications/Ostrane/QualityEditor/AudioQualityMediator.h"

#include "Transcoder/SizePrediction/ItemSizePredictorFactory.h"
#include "src/Applications/Ostrane/MainForm.h"
#include "src/Applications/Ostrane/QualityEditor/AudioQualityController.h"
#include "src/Applications/Ostrane/QualityEditor/AudioQualityEditorWidget.h"

namespace Tavrin::Converter {

AudioQualityMediator::AudioQualityMediator(std::shared_ptr<AudioQualityController> controller,
                                           QSharedPointer<AudioQualityEditorWidget> widget, MainForm& mainForm)
    : m_controller(std::move(controller)), m_widget(std::move(widget))
{
    Initialize(mainForm);
}

AudioQualityMediator::~AudioQualityMediator() = default;

void AudioQualityMediator::Initialize(MainForm& mainForm)
{
    // The lambdas below capture this raw pointer; m_controller keeps its target alive while the
    // mediator exists.
    AudioQualityController* controller = m_controller.get();
    controller->SetEditorWidget(m_widget);
    // The connections die with this mediator (their context), so a dropped editor's
    // controller no longer reaches the window.
    connect(&mainForm, &MainForm::PreviewClipProgressUpdated, this,
            [controller](const Progress& progress) { controller->SetPreviewClipProgress(progress); });
    connect(&mainForm, &MainForm::PreviewClipStatusUpdated, this,
            [controller](bool running) { controller->SetPreviewClipStatus(running); });
    connect(controller, &AudioQualityController::ApplyBitrateToAll, this,
            [&mainForm](std::uint32_t uid) { emit mainForm.ApplyBitrateToAll(uid); });
    connect(controller, &AudioQualityController::PreviewClipAborted, this, [&mainForm] { emit mainForm.PreviewClipAborted(); });
    connect(controller, &AudioQualityController::PreviewClipRequested, this,
            [&mainForm](std::uint32_t uid, avTime duration) { emit mainForm.PreviewClipRequested(uid, duration); });
    connect(controller, &AudioQualityController::BitrateTypeChanged, this,
            [&mainForm](BitrateType type) { emit mainForm.BitrateTypeChanged(type); });
    // The order matters: the request on the next line is meant for the predictor installed here.
    controller->SetSizePredictor(ItemSizePredictorFactory::CreateStreamSizePredictor());
    controller->PredictOutputSize();
}

}  // namespace Tavrin::Converter
