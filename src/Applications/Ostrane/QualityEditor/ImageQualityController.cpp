/*
 * Edits a private copy of an image item's output settings and writes it back to the item only in
 * Accept and Reset. A quality change updates the copy and, if it matters on the engine's scale,
 * marks the predicted size as outdated. PredictOutputSize then runs the predictor on a clone of
 * the item, and the answer arrives in OnSizePredicted. OutputSizeStatusChanged is emitted at both
 * ends, and its listeners read status and size from the predictor, which must be set by then.
 */
#include "src/Applications/Ostrane/QualityEditor/ImageQualityController.h"

#include "Conf/FormatSupport.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/IDataItemSource.h"

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

namespace Tavrin::Converter {

ImageQualityController::ImageQualityController(IDataItemSourceChangeable& source, const NotNull<std::shared_ptr<DataItem>>& item,
                                               QObject* parent)
    : QObject(parent), m_source(source), m_item(item)
{
    // No predictor is set yet, so for an editable item this leaves the prediction wanted, and a
    // PredictOutputSize call after SetSizePredictor starts it.
    LoadItemSettings();
}

ImageQualityController::~ImageQualityController() { SetSizePredictor({}); }

void ImageQualityController::LoadItemSettings()
{
    try {
        m_preset = m_item->GetTrimmedPreset();
        m_editable = !m_item->GetVideoStreamsInfo().empty() && m_preset.HasVideo() && Conf::IsImageContainer(m_preset.GetFormatId());
        if (m_editable) {
            // Without a custom bitrate m_quality keeps its value, which is 80 at first and after
            // Reset.
            if (m_preset.IsCustomBitrate())
                SetQuality(m_preset.GetVBRQuality().value_or(80));
            m_sizePredictionWanted = true;
            PredictOutputSize();
        }
    } catch (const std::exception& e) {
        LOG(ERROR) << "An exception has been caught while loading image quality information. Details: "
                   << boost::diagnostic_information(e);
    }
}

void ImageQualityController::SetQuality(int quality)
{
    // Must come before m_quality is overwritten. Two user values with the same engine value do not
    // ask for a new prediction.
    if (ToCoreVBRQuality(m_quality) != ToCoreVBRQuality(quality))
        m_sizePredictionWanted = true;
    m_quality = quality;
    m_preset.SetVBR(ToCoreVBRQuality(quality));
    m_preset.SetVBRQuality(quality);
}

Quality ImageQualityController::GetQualityLevel() const { return GetVBRQualityLevel(m_quality); }

bool ImageQualityController::IsCustomQuality() const { return m_preset.IsCustomBitrate(); }

void ImageQualityController::SetApplyQualityToAll(bool applyToAll) { m_applyToAll = applyToAll; }

void ImageQualityController::SetSizePredictor(const std::shared_ptr<IItemSizePredictor>& predictor)
{
    // The observer is removed first, so nothing the old predictor does on losing its item reaches
    // this object.
    if (m_sizePredictor) {
        m_sizePredictor->UnregisterObserver(this);
        m_sizePredictor->SetItem({});
    }
    m_sizePredictor = predictor;
    if (m_sizePredictor) {
        m_sizePredictor->RegisterObserver(this);
        m_sizePredictor->SetItem(m_item.get());
    }
}

void ImageQualityController::PredictOutputSize()
{
    if (!m_sizePredictionWanted)
        return;
    if (m_sizePredictor) {
        // The edited settings go into a clone, so the real item stays unchanged until Accept.
        auto clone = m_item->Clone(true);
        clone->SetTrimmedPreset(m_preset);
        m_sizePredictor->SetItem(clone);
        m_sizePredictor->Start();
    }
    emit OutputSizeStatusChanged();
}

void ImageQualityController::OnSizePredicted(bool success, unsigned long)
{
    if (!success)
        LOG(WARNING) << "Failed to predict output size";
    // Cleared on failure too, so PredictOutputSize does nothing more until the engine value
    // changes or Reset reloads the item.
    m_sizePredictionWanted = false;
    emit OutputSizeStatusChanged();
}

IItemSizePredictor::Status ImageQualityController::GetOutputSizeStatus() const { return m_sizePredictor->GetStatus(); }

unsigned long ImageQualityController::GetOutputSize() const { return m_sizePredictor->GetSize(); }

void ImageQualityController::Accept()
{
    if (!m_editable || !m_preset.IsCustomBitrate())
        return;
    // The item is written before anyone is told, so that receivers of both notifications find the
    // new settings in it.
    m_item->SetTrimmedPreset(m_preset);
    m_source.NotifyItemChanged(m_item->GetUid());
    if (m_applyToAll)
        emit ApplyQualityToAll(m_item->GetUid());
}

void ImageQualityController::Reset()
{
    SetQuality(80);
    m_preset.SetVBRQuality(80);
    m_preset.ResetBitrateSettings();
    m_item->SetTrimmedPreset(m_preset);
    m_source.NotifyItemChanged(m_item->GetUid());
    // Drops the request SetQuality may have made; LoadItemSettings rereads the item just written
    // and asks again only if it is editable.
    m_sizePredictionWanted = false;
    LoadItemSettings();
}

}  // namespace Tavrin::Converter
