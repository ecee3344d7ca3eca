/*
 * Translates between the relative crop frame of the user interface and the pixel crop stored on
 * the current item. ApplyEffect writes the crop and GetAppliedEffectRect reads it back, both
 * through the sizes and scales that UpdateScale refreshes from the item. The last relative frame
 * is remembered so that IsAppledEffect can tell whether a frame is already applied. Other methods
 * suspend the resize effect for chosen play modes and answer questions about frame sizes, rotation
 * and the preset. SetCurrentItem has to come first; without an item the calls do nothing or return
 * empty answers.
 */
#include "src/Applications/Ostrane/Features/Crop/Adapters/CropController.h"

#include "Conf/IFormatCodecVideo.h"
#include "Core/Exception.h"
#include "Proc/Settings/SettingsEffectCrop.h"
#include "Proc/Settings/SettingsEffectTranspose.h"
#include "Proc/Settings/SettingsResizer.h"
#include "Shared/IFilterResize.h"
#include "Shared/IResize.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/ModelItemWithStreams.h"
#include "src/Applications/Ostrane/Constants.h"

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <QtGlobal>

#include <cmath>

namespace Tavrin::Converter::Adapters {
namespace {

using Size = std::pair<unsigned, unsigned>;
using UseCases::ICropController;

// A zero side counts as no size at all, which keeps zero out of the divisions in UpdateScale and
// GetAppliedEffectRect.
std::optional<Size> Usable(const Conf::FrameInfo& frame)
{
    if (frame.width == 0 || frame.height == 0)
        return std::nullopt;
    return Size{frame.width, frame.height};
}

std::optional<Size> InputFrame(const DataItem& item)
{
    const auto streams = item.GetVideoStreamsInfo();
    if (streams.empty() || !streams.front().videoCodec)
        return std::nullopt;
    return Usable(streams.front().videoCodec->GetFrameInfo());
}

// The frame the preset writes for this source; the crop takes no part in it.
std::optional<Size> OutputFrame(DataItem& item)
{
    if (item.GetVideoStreamsInfo().empty())
        return std::nullopt;
    const TrimmedPreset preset = item.GetTrimmedPreset();
    if (!preset.HasVideo() || preset.GetVideoSettings().GetChildCount() == 0)
        return std::nullopt;
    const auto model = item.GetModelItemWithStreams();
    if (!model)
        return std::nullopt;
    // The first video codec decides: if its size is unusable, the result is empty and later codecs
    // are not tried.
    for (const auto& codec : model->GetOutputCodecs(preset))
        if (const auto* video = dynamic_cast<const Conf::IFormatCodecVideo*>(codec.get()))
            return Usable(video->GetFrameInfo());
    return std::nullopt;
}

// Null both when nothing is stored under the crop id and when the stored settings are of another
// type.
std::shared_ptr<Proc::SettingsEffectCrop> StoredCrop(const Proc::SettingsEditStream& stream)
{
    return std::dynamic_pointer_cast<Proc::SettingsEffectCrop>(stream.GetSettings(Proc::SettingsEffectCrop::CLASS_ID, GUI_EFFECT_CROP));
}

// Toward zero, then down to even: odd widths upset 4:2:0 encoders.
uint32_t EvenPixels(double v)
{
    const auto truncated = static_cast<int32_t>(v);
    return static_cast<uint32_t>(truncated & ~int32_t{1});
}

// One view stands for two play modes, and SetDisabledEffects and ClearDisabledEffects must share
// this mapping so that what one sets the other can clear.
std::vector<Proc::PlayMode> PlayModes(ICropController::ViewMode mode)
{
    switch (mode) {
    case ICropController::AllModes: return {Proc::PLAY_MODE_ALL};
    case ICropController::InputView: return {Proc::PLAY_MODE_INPUT, Proc::PLAY_MODE_INPUT_VIEW};
    case ICropController::OutputView: return {Proc::PLAY_MODE_OUTPUT, Proc::PLAY_MODE_OUTPUT_VIEW};
    }
    return {Proc::PLAY_MODE_INPUT};
}

}  // namespace

CropController::CropController() = default;
CropController::~CropController() = default;

void CropController::RegisterEventHandler(UseCases::ICropControllerObserver* observer) { m_observers.Add(observer); }
void CropController::UnregisterEventHandler(UseCases::ICropControllerObserver* observer) { m_observers.Remove(observer); }

// Replaces the item only. The remembered frame still belongs to the previous item until
// GetAppliedEffectRect reads the new one, so call that before relying on IsAppledEffect.
void CropController::SetCurrentItem(const std::shared_ptr<DataItem>& item) { m_item = item; }

bool CropController::HasVideo() const { return m_item && !m_item->GetVideoStreamsInfo().empty(); }

// Needs an item; callers make sure of it through HasVideo or IsEffectFinded. On failure the
// earlier sizes and scales stay as they were.
bool CropController::UpdateScale()
{
    const auto in = InputFrame(*m_item);
    const auto out = OutputFrame(*m_item);
    if (!in || !out)
        return false;
    m_outputWidth = out->first;
    m_outputHeight = out->second;
    // The output sides are doubles, so the fraction survives: a 1920 wide source with a 1280 wide
    // output gives 1.5.
    m_scaleX = in->first / m_outputWidth;
    m_scaleY = in->second / m_outputHeight;
    return true;
}

void CropController::ApplyEffect(const QRectF& relative)
{
    if (!HasVideo())
        return;
    // A frame outside the picture would wrap round to huge unsigned pixels.
    const double x = std::clamp(relative.x(), 0.0, 1.0), y = std::clamp(relative.y(), 0.0, 1.0);
    // The size is limited by the room left after the clamped corner: x 0.8 with width 0.5 leaves a
    // width of about 0.2.
    const QRectF rel(x, y, std::clamp(relative.width(), 0.0, 1.0 - x), std::clamp(relative.height(), 0.0, 1.0 - y));
    m_appliedRect = rel;
    const auto streams = m_item->GetVideoEditStreams();
    // Without an edit stream there is nowhere to store the crop, but the frame is remembered and
    // the observers are still told.
    if (streams.empty()) {
        m_observers.Execute(&UseCases::ICropControllerObserver::OnEffectUpdated);
        return;
    }
    if (!UpdateScale())
        return;
    // Goes from relative to output pixels and then to source pixels. With x 0.333, output width
    // 1280 and scale 1.5: 426.24, then 639.36, which EvenPixels turns into 638.
    const double a = rel.x() * m_outputWidth, b = rel.y() * m_outputHeight;
    const double c = m_outputWidth * rel.width(), d = m_outputHeight * rel.height();
    const double left = a * m_scaleX, top = b * m_scaleY, width = c * m_scaleX, height = d * m_scaleY;
    streams.back()->AddSettings(
        std::make_shared<Proc::SettingsEffectCrop>(EvenPixels(left), EvenPixels(top), EvenPixels(width), EvenPixels(height)),
        GUI_EFFECT_CROP);
    m_observers.Execute(&UseCases::ICropControllerObserver::OnEffectUpdated);
}

std::optional<QRectF> CropController::GetAppliedEffectRect()
{
    m_appliedRect.reset();
    // A true answer also proves that there is an item with at least one edit stream, which the
    // back() call below depends on.
    if (!IsEffectFinded())
        return std::nullopt;
    // IsEffectFinded accepts a crop on any edit stream, while only the last one is read here, so
    // the result can still be null.
    const auto crop = StoredCrop(*m_item->GetVideoEditStreams().back());
    if (!crop || !UpdateScale())
        return std::nullopt;
    // Reverses the steps of ApplyEffect from the rounded pixels: 638 / 1280 / 1.5 gives about
    // 0.3323, not the 0.333 that was applied.
    m_appliedRect = QRectF(crop->GetLeft() / m_outputWidth / m_scaleX, crop->GetTop() / m_outputHeight / m_scaleY,
                           crop->GetWidth() / m_outputWidth / m_scaleX, crop->GetHeight() / m_outputHeight / m_scaleY);
    return m_appliedRect;
}

// Compares with the clamped frame from ApplyEffect or the one rebuilt from stored pixels, so a
// frame reaching outside the picture does not match even right after it was applied.
bool CropController::IsAppledEffect(const QRectF& relative) const { return m_appliedRect && *m_appliedRect == relative; }

// Unlike ApplyEffect, this does not notify the observers; a caller that needs a refresh has to
// start it.
void CropController::RemoveEffect()
{
    if (!HasVideo())
        return;
    m_appliedRect.reset();
    const auto streams = m_item->GetVideoEditStreams();
    if (!streams.empty())
        streams.back()->RemoveSettings(Proc::SettingsEffectCrop::CLASS_ID, GUI_EFFECT_CROP);
}

void CropController::SetDisabledEffects(const ViewMode& mode, const std::vector<Effect>& effects)
{
    const auto streams = m_item ? m_item->GetVideoEditStreams() : std::vector<Proc::SettingsEditStream::SP>{};
    if (streams.empty())
        return;
    // Only Resize has a class id here; other effects add nothing to the list.
    std::vector<std::string> classIds;
    for (const Effect e : effects)
        if (e == Resize)
            classIds.emplace_back(Proc::SettingsResizer::CLASS_ID);
    for (const Proc::PlayMode playMode : PlayModes(mode))
        streams.back()->SetSkippedSettings(playMode, classIds);
}

void CropController::ClearDisabledEffects()
{
    const auto streams = m_item ? m_item->GetVideoEditStreams() : std::vector<Proc::SettingsEditStream::SP>{};
    if (streams.empty())
        return;
    // Every list SetDisabledEffects may have set: a skipped resize must not outlive the page.
    for (const ViewMode mode : {AllModes, InputView, OutputView})
        for (const Proc::PlayMode playMode : PlayModes(mode))
            streams.back()->SetSkippedSettings(playMode, {});
}

bool CropController::IsEffectFinded() const
{
    if (!m_item)
        return false;
    for (const auto& stream : m_item->GetVideoEditStreams())
        if (stream && stream->GetSettings(Proc::SettingsEffectCrop::CLASS_ID, GUI_EFFECT_CROP))
            return true;
    return false;
}

// Only OutputView asks for the preset's frame; the other modes give the source's. An unknown size
// comes back as 0 by 0, so check before dividing.
std::pair<unsigned, unsigned> CropController::GetFrameSize(ViewMode mode)
{
    if (!m_item)
        return {0, 0};
    const auto size = mode == OutputView ? OutputFrame(*m_item) : InputFrame(*m_item);
    return size.value_or(Size{0, 0});
}

bool CropController::IsQuarterTurned() const
{
    if (!m_item)
        return false;
    const auto streams = m_item->GetVideoEditStreams();
    if (streams.empty() || !streams.front())
        return false;
    // Rotation is read from the first edit stream, whereas the crop is kept on the last. An odd
    // rotation value means that width and height are swapped.
    const auto turn = std::dynamic_pointer_cast<Proc::SettingsEffectTranspose>(
        streams.front()->GetSettings(Proc::SettingsEffectTranspose::CLASS_ID, GUI_EFFECT_ROTATE));
    return turn && turn->GetRotation() % 2 == 1;
}

bool CropController::IsSameAsInputPreset() const
{
    if (!m_item)
        return false;
    try {
        const TrimmedPreset preset = m_item->GetTrimmedPreset();
        const Core::Property& format = preset.GetFormat();
        // Leads through the preset's stream "0" to its resize settings. A preset without that
        // branch is not taken as keeping the input size.
        const std::string path = Conf::IPreset::KEY_STREAMS + Core::Property::SEPARATOR + "0" + Core::Property::SEPARATOR
                                 + Proc::IFilterResize::CLASS_ID + Core::Property::SEPARATOR + Proc::IResize::CLASS_ID;
        if (!format.ChildExistsByPath(path))
            return false;
        const Core::Property& resize = format.ChildByPath(path);
        // The key is checked before it is read, so a missing size mode answers false.
        return resize.ChildExists(Proc::IResize::FRAME_SIZE_MODE)
               && resize[Proc::IResize::FRAME_SIZE_MODE].GetString() == Proc::IResize::FRAME_SIZE_ORIGINAL;
    } catch (const std::exception& e) {
        LOG(ERROR) << "Error getting preset info: " << boost::diagnostic_information(e);
    } catch (...) {
        LOG(ERROR) << "Error getting preset info: " << boost::current_exception_diagnostic_information();
    }
    return false;
}

}  // namespace Tavrin::Converter::Adapters
