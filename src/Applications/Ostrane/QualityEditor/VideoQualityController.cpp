/*
 * Keeps a video item's preset, bitrate, output size and VBR quality in step with one another and
 * with the editor panel. Loading finds the streams, duration, current bitrate and bounds, and then
 * fills the panel. After that the edit slots write the new value into the preset and finish in
 * UpdateEditorQuality, which pushes the shared members back to the widget. The panel is optional:
 * without one the preset is still changed and only the display steps are skipped.
 */
#include "src/Applications/Ostrane/QualityEditor/VideoQualityController.h"

#include "Conf/FakeConstraintConsumer.h"
#include "Conf/FormatSupport.h"
#include "Conf/IDataHelper.h"
#include "Conf/IFormatCodec.h"
#include "Conf/IFormatFile.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/IDataItemSource.h"
#include "Transcoder/ModelItemWithStreams.h"
#include "src/Applications/Ostrane/QualityEditor/QualityRules.h"
#include "src/Applications/Ostrane/QualityEditor/VideoQualityEditorWidget.h"

#include <QSignalBlocker>

#include <glog/logging.h>

#include <algorithm>
#include <cmath>

namespace Tavrin::Converter {

using namespace QualityRules;

VideoQualityController::VideoQualityController(IDataItemSourceChangeable& source, QObject* parent)
    : BitrateQualityController(source, parent)
{
}

VideoQualityController::~VideoQualityController() = default;

// Takes the smallest and largest value of the codec's bitrate constraint, in whatever order they
// are listed: 192000, 64000, 128000 give the bounds 64000 and 192000. Does nothing for an item
// that is not editable, so the old bounds stay.
void VideoQualityController::UpdateMinMaxBitrate()
{
    if (!m_item || !m_hasStreams || !m_editable)
        return;
    const auto helper = m_preset.GetMainStreamDataHelper();
    bool bounded = false;
    const auto& constraints = helper->GetConstraints();
    if (const auto it = constraints.find(Conf::IFormatCodec::TAG_BITRATE); it != constraints.end() && it->second) {
        Conf::FakeConstraintConsumer consumer;
        it->second->Accept(consumer);
        const auto values = consumer.GetInt64s();
        if (!values.empty()) {
            const auto [low, high] = std::minmax_element(values.begin(), values.end());
            // One value, or several equal ones, would leave a range of zero width, so the defaults
            // below are used instead.
            if (*high > *low) {
                m_minBitrate = static_cast<std::uint64_t>(*low);
                m_maxBitrate = static_cast<std::uint64_t>(*high);
                bounded = true;
            }
        }
    }
    // Bits per second: 100 Kb/s to 65 Mb/s when the preset has video, 64 to 320 Kb/s when it has
    // none.
    if (!bounded) {
        const bool video = m_preset.HasVideo();
        m_minBitrate = video ? 100000 : 64000;
        m_maxBitrate = video ? 65000000 : 320000;
    }
    CapMaxBitrate(65000000);
}

void VideoQualityController::LoadItemSettings(std::optional<BitrateType> requested)
{
    try {
        if (!m_item)
            return;
        // A stream kind counts only when the item has it and the preset keeps it; an audio-only
        // item with a video-only preset has no streams here.
        m_hasStreams = (!m_item->GetVideoStreamsInfo().empty() && m_preset.HasVideo()) ||
                       (!m_item->GetAudioStreamsInfo().empty() && m_preset.HasAudio());
        // Size and bitrate are converted through the duration, so a zero one ends the load before
        // the panel is filled.
        m_duration = m_item->GetDestinationDuration(true);
        if (m_duration == 0)
            return;
        const BitrateType presetType = BitrateTypeOf(m_preset);
        const std::string codec = CodecIdOf(m_preset);
        if (m_hasStreams) {
            const std::string format = m_preset.GetFormatId();
            // GIF and image outputs are not editable even if the preset reports a bitrate mode.
            m_editable = format == Conf::IFormatFile::FORMAT_GIF || Conf::IsImageContainer(format) ? false
                                                                                                   : m_preset.HasBitrateMode();
        }
        LoadDefaultAndCurrentBitrate();
        if (m_currentBitrate != 0 && m_hasStreams) {
            const auto& table = VideoVbrCodecs();
            const auto listed = table.find(codec);
            // A quality stored in the preset wins over the codec's entry in the table, and that
            // entry over the general default.
            if (const auto stored = m_preset.GetVBRQuality())
                m_vbrQuality = *stored;
            else
                m_vbrQuality = listed != table.end() ? listed->second : DEFAULT_VBR_QUALITY;
            LoadBoundsAndSizes(listed != table.end(), requested, presetType);
        }
        InitializeEditor();
    } catch (const std::exception& e) {
        LogLoadFailure(e);
    }
}

void VideoQualityController::InitializeEditor()
{
    if (!m_item || !m_widget)
        return;
    // Blocks the panel's own signals, so that filling its controls does not come back here as user
    // edits.
    const QSignalBlocker blocker(m_widget.data());
    if (FillEditor(*m_widget, [] {}))
        UpdateEditorQuality();
}

void VideoQualityController::UpdateApplyAndReset()
{
    if (m_widget)
        ShowApplyAndReset(*m_widget);
}

void VideoQualityController::UpdateEditorQuality()
{
    if (!m_item || !m_widget)
        return;
    m_widget->SetBitrate(m_currentBitrate);
    m_widget->SetFileSize(m_outputSize);
    m_widget->SetVBRQuality(m_vbrQuality);
    m_widget->SetQuality(GetQualityLevel());
    UpdateApplyAndReset();
}

void VideoQualityController::SetBitrate(unsigned long long bitrate)
{
    if (!m_item)
        return;
    UseConstantBitrate(ClampBitrate(bitrate));
    UpdateEditorQuality();
}

// Limits the size to its bounds and derives the bitrate from what the other streams leave. With
// 12000000 bytes in total, 2000000 for the other streams and 10 seconds, 80000000 bits remain,
// which gives 8000000 bits per second.
void VideoQualityController::SetFileSize(unsigned long long size)
{
    if (!m_item)
        return;
    m_outputSize = std::max<std::uint64_t>(m_minFileSize, std::min<std::uint64_t>(m_maxFileSize, size));
    // The bounds start at the other streams' size, so the difference stays positive.
    const std::uint64_t mainBytes = m_outputSize > m_otherStreamsSize ? m_outputSize - m_otherStreamsSize : 0;
    m_currentBitrate = m_duration == 0 ? 0
                                       : static_cast<std::uint64_t>(std::trunc(static_cast<double>(mainBytes * 8) /
                                                                               (static_cast<double>(m_duration) / 1000000.0)));
    m_preset.SetCBR(static_cast<std::int64_t>(m_currentBitrate));
    UpdateEditorQuality();
}

void VideoQualityController::SetVBRQuality(int quality)
{
    if (!m_item)
        return;
    m_vbrQuality = quality;
    // The preset keeps both numbers: the engine's inverted scale for encoding and the editors' own
    // value, which LoadItemSettings reads back.
    m_preset.SetVBR(ToCoreVBRQuality(quality));
    m_preset.SetVBRQuality(quality);
    UpdateEditorQuality();
}

void VideoQualityController::SetBitrateType(BitrateType type)
{
    if (!AllowsSwitchTo(type))
        return;
    m_bitrateType = type;
    if (type == VBR) {
        m_preset.SetVBR(ToCoreVBRQuality(m_vbrQuality));
        m_preset.SetVBRQuality(m_vbrQuality);
    } else {
        // The bitrate may come from SetFileSize, which limits the size and not the bitrate, so it
        // is clamped here before it is used as a constant one.
        UseConstantBitrate(ClampBitrate(m_currentBitrate));
    }
    UpdateEditorQuality();
    if (m_widget) {
        UpdateEditorQuality();
        m_widget->SetBitrateType(type);
    }
    // Sent last, when the preset and the panel already hold the new type.
    emit BitrateTypeChanged(m_bitrateType);
}

void VideoQualityController::SetPreviewClipStatus(bool running)
{
    if (m_widget)
        m_widget->SetPreviewClipStatus(running);
}

void VideoQualityController::SetPreviewClipProgress(const Progress& progress)
{
    if (m_widget)
        m_widget->SetPreviewClipProgress(progress);
}

void VideoQualityController::SetEditorWidget(const QSharedPointer<VideoQualityEditorWidget>& widget)
{
    // The size signal is declared by the video panel itself, so it is connected here, and only if
    // AttachEditor reports true.
    if (AttachEditor(this, m_widget, widget))
        connect(m_widget.data(), &VideoQualityEditorWidget::FileSizeEdited, this, &VideoQualityController::SetFileSize);
}

}  // namespace Tavrin::Converter
