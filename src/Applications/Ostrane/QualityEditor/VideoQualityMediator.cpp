/*
 * Joins one open editor to the main window for as long as the object lives. Construction first
 * attaches the panel to the controller and then connects both directions. Preview news from the
 * window goes to the controller, which passes it to the panel, and the controller's requests are
 * emitted again as the window's own signals.
 */
#include "src/Applications/Ostrane/QualityEditor/VideoQualityMediator.h"

#include "src/Applications/Ostrane/MainForm.h"
#include "src/Applications/Ostrane/QualityEditor/VideoQualityController.h"
#include "src/Applications/Ostrane/QualityEditor/VideoQualityEditorWidget.h"

namespace Tavrin::Converter {

VideoQualityMediator::VideoQualityMediator(std::shared_ptr<VideoQualityController> controller,
                                           QSharedPointer<VideoQualityEditorWidget> widget, MainForm& mainForm)
    : m_controller(std::move(controller)), m_widget(std::move(widget))
{
    Initialize(mainForm);
}

VideoQualityMediator::~VideoQualityMediator() = default;

void VideoQualityMediator::Initialize(MainForm& mainForm)
{
    // The lambdas hold a bare pointer; m_controller is what keeps the controller alive for them.
    VideoQualityController* controller = m_controller.get();
    controller->SetEditorWidget(m_widget);
    // The connections die with this mediator (their context), so a dropped editor's
    // controller no longer reaches the window.
    connect(&mainForm, &MainForm::PreviewClipProgressUpdated, this,
            [controller](const Progress& progress) { controller->SetPreviewClipProgress(progress); });
    connect(&mainForm, &MainForm::PreviewClipStatusUpdated, this,
            [controller](bool running) { controller->SetPreviewClipStatus(running); });
    // The window is captured by reference, so it must outlive this mediator.
    connect(controller, &VideoQualityController::ApplyBitrateToAll, this,
            [&mainForm](std::uint32_t uid) { emit mainForm.ApplyBitrateToAll(uid); });
    connect(controller, &VideoQualityController::PreviewClipAborted, this, [&mainForm] { emit mainForm.PreviewClipAborted(); });
    connect(controller, &VideoQualityController::PreviewClipRequested, this,
            [&mainForm](std::uint32_t uid, avTime duration) { emit mainForm.PreviewClipRequested(uid, duration); });
    connect(controller, &VideoQualityController::BitrateTypeChanged, this,
            [&mainForm](BitrateType type) { emit mainForm.BitrateTypeChanged(type); });
}

}  // namespace Tavrin::Converter
