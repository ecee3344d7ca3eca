/*
 * Connects an open editor widget to its quality controller and keeps the two in step. An edit goes
 * to the controller first and is then read back into the widget, so the panel shows the quality
 * the controller holds. The output size travels separately: the controller signals a new status,
 * and the size is fetched only once that status is Ready. Construction does all the wiring, then
 * fills the panel and starts the first prediction.
 */
#include "src/Applications/Ostrane/QualityEditor/ImageQualityMediator.h"

#include "Transcoder/SizePrediction/ItemSizePredictorFactory.h"
#include "src/Applications/Ostrane/MainForm.h"
#include "src/Applications/Ostrane/QualityEditor/ImageQualityController.h"
#include "src/Applications/Ostrane/QualityEditor/ImageQualityEditorWidget.h"

namespace Tavrin::Converter {

ImageQualityMediator::ImageQualityMediator(std::shared_ptr<ImageQualityController> controller,
                                           QSharedPointer<ImageQualityEditorWidget> widget, MainForm& mainForm)
    : m_controller(std::move(controller)), m_widget(std::move(widget))
{
    Initialize(mainForm);
}

ImageQualityMediator::~ImageQualityMediator() = default;

void ImageQualityMediator::Initialize(MainForm& mainForm)
{
    ImageQualityEditorWidget* widget = m_widget.data();
    ImageQualityController* controller = m_controller.get();
    connect(widget, &ImageQualityEditorWidget::QualityChanged, this, &ImageQualityMediator::OnQualityEdited);
    connect(widget, &ImageQualityEditorWidget::Closed, this, &ImageQualityMediator::OnEditorClosed);
    connect(widget, &ImageQualityEditorWidget::Reset, this, &ImageQualityMediator::OnEditorReset);
    connect(controller, &ImageQualityController::OutputSizeStatusChanged, this, &ImageQualityMediator::OnOutputSizeStatusChanged);
    connect(widget, &ImageQualityEditorWidget::ApplyToAllChanged, this,
            [controller](bool applyToAll) { controller->SetApplyQualityToAll(applyToAll); });
    // The main form is captured by reference and has to outlive this mediator. Passing this as the
    // context ends the connection when the mediator is destroyed.
    connect(controller, &ImageQualityController::ApplyQualityToAll, this,
            [&mainForm](std::uint32_t uid) { emit mainForm.ApplyBitrateToAll(uid); });
    {
        // With signals blocked, setting the limits cannot reach OnQualityEdited and write a
        // quality into the controller before UpdateEditorView has loaded the real one.
        const bool blocked = widget->blockSignals(true);
        widget->SetMinQuality(1);
        widget->SetMaxQuality(100);
        widget->blockSignals(blocked);
    }
    UpdateEditorView();
    // The status signal is already connected here, so a change reported during the
    // PredictOutputSize call still reaches the widget.
    controller->SetSizePredictor(ItemSizePredictorFactory::CreateStreamSizePredictor());
    controller->PredictOutputSize();
}

void ImageQualityMediator::OnQualityEdited(int quality)
{
    m_controller->SetQuality(quality);
    m_controller->PredictOutputSize();
    UpdateEditorView();
}

void ImageQualityMediator::OnEditorClosed()
{
    // Accept runs before the widget hides, because hiding it makes the surrounding pop-up hide and
    // report Closed.
    m_controller->Accept();
    UpdateEditorView();
    m_widget->hide();
}

void ImageQualityMediator::OnEditorReset()
{
    m_controller->Reset();
    UpdateEditorView();
}

void ImageQualityMediator::OnOutputSizeStatusChanged()
{
    const auto status = m_controller->GetOutputSizeStatus();
    m_widget->SetSizeStatus(status);
    if (status == IItemSizePredictor::Ready)
        m_widget->SetSize(m_controller->GetOutputSize());
}

void ImageQualityMediator::UpdateEditorView()
{
    m_widget->SetQuality(m_controller->GetQuality());
    m_widget->SetQualityText(GetQualityText(m_controller->GetQualityLevel()));
    const bool custom = m_controller->IsCustomQuality();
    m_widget->SetApplyEnabled(custom);
    m_widget->SetResetEnabled(custom);
}

}  // namespace Tavrin::Converter
