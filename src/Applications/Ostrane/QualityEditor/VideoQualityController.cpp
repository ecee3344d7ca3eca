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

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <algorithm>
#include <cmath>

namespace Tavrin::Converter {

using namespace QualityRules;

VideoQualityController::VideoQualityController(IDataItemSourceChangeable& source, QObject* parent)
    : QObject(parent), m_source(source)
{
}

VideoQualityController::~VideoQualityController() = default;

BitrateType VideoQualityController::GetPresetBitrateType(const TrimmedPreset& preset) { return BitrateTypeOf(preset); }

std::pair<std::uint64_t, std::uint64_t> VideoQualityController::Estimate(const TrimmedPreset& preset, bool mainOnly) const
{
    return QualityRules::Estimate(*m_item, preset, mainOnly);
}

std::uint64_t VideoQualityController::SizeOf(std::uint64_t bitrate) const { return QualityRules::SizeOf(m_duration, bitrate); }

void VideoQualityController::SetItem(std::uint32_t uid)
{
    m_item = m_source.GetItemByUid(uid);
    if (!m_item) {
        LOG(ERROR) << "Data item with uid " << uid << " is ivalid";
        return;
    }
    m_vbrQuality = DEFAULT_VBR_QUALITY;
    m_applyToAll = false;
    m_defaultBitrate = m_currentBitrate = m_minBitrate = m_maxBitrate = 0;
    m_outputSize = m_minFileSize = m_maxFileSize = 0;
    m_preset = m_item->GetTrimmedPreset();
    LoadItemSettings(std::nullopt);
}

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
            if (*high > *low) {
                m_minBitrate = static_cast<std::uint64_t>(*low);
                m_maxBitrate = static_cast<std::uint64_t>(*high);
                bounded = true;
            }
        }
    }
    if (!bounded) {
        const bool video = m_preset.HasVideo();
        m_minBitrate = video ? 100000 : 64000;
        m_maxBitrate = video ? 65000000 : 320000;
    }
    const std::uint64_t cap = m_defaultBitrate <= 65000000
                                  ? 65000000
                                  : static_cast<std::uint64_t>(std::trunc(static_cast<double>(m_defaultBitrate) * 1.2));
    m_maxBitrate = std::min(m_maxBitrate, cap);
    if (m_defaultBitrate == m_minBitrate || m_defaultBitrate == m_maxBitrate)
        m_defaultBitrate = (m_minBitrate + m_maxBitrate) / 2;
}

void VideoQualityController::LoadItemSettings(std::optional<BitrateType> requested)
{
    try {
        if (!m_item)
            return;
        m_hasStreams = (!m_item->GetVideoStreamsInfo().empty() && m_preset.HasVideo()) ||
                       (!m_item->GetAudioStreamsInfo().empty() && m_preset.HasAudio());
        m_duration = m_item->GetDestinationDuration(true);
        if (m_duration == 0)
            return;
        const BitrateType presetType = BitrateTypeOf(m_preset);
        const std::string codec = CodecIdOf(m_preset);
        if (m_hasStreams) {
            const std::string format = m_preset.GetFormatId();
            m_editable = format == Conf::IFormatFile::FORMAT_GIF || Conf::IsImageContainer(format) ? false
                                                                                                   : m_preset.HasBitrateMode();
        }
        TrimmedPreset automatic = m_preset;
        automatic.SetAutoBitrate();
        m_defaultBitrate = Estimate(automatic, true).second;
        m_currentBitrate = Estimate(m_item->GetTrimmedPreset(), true).second;
        if (m_currentBitrate != 0 && m_hasStreams) {
            const auto& table = VideoVbrCodecs();
            const auto listed = table.find(codec);
            if (const auto stored = m_preset.GetVBRQuality())
                m_vbrQuality = *stored;
            else
                m_vbrQuality = listed != table.end() ? listed->second : DEFAULT_VBR_QUALITY;
            UpdateMinMaxBitrate();
            const std::uint64_t total = Estimate(m_preset, false).second;
            const std::uint64_t main = Estimate(m_preset, true).second;
            m_otherStreamsSize = SizeOf(total - main);
            m_minFileSize = m_otherStreamsSize + SizeOf(m_minBitrate);
            m_maxFileSize = m_otherStreamsSize + SizeOf(m_maxBitrate);
            m_outputSize = SizeOf(total);
            m_vbrAllowed = listed != table.end();
            m_bitrateType = !m_vbrAllowed ? CBR : requested.value_or(presetType);
        }
        InitializeEditor();
    } catch (const std::exception& e) {
        LOG(ERROR) << "An exception has been caught while loading bitrate information. Output file size slider will be "
                      "inaccessible. Details: "
                   << boost::diagnostic_information(e);
    }
}

void VideoQualityController::InitializeEditor()
{
    if (!m_item || !m_widget)
        return;
    const QSignalBlocker blocker(m_widget.data());
    m_widget->ResetToDefaults();
    if (m_hasStreams && m_editable) {
        m_widget->SetEnabled(true, VideoQualityEditorWidget::NoMediaStreams);
        m_widget->SetBitrateBounds(m_currentBitrate, m_minBitrate, m_maxBitrate, m_defaultBitrate);
        m_widget->SetFileSizeBounds(m_minFileSize, m_maxFileSize);
        m_widget->SetBitrateType(m_bitrateType);
        m_widget->SetApplyToAll(m_applyToAll);
        m_widget->SetBitrateTypeSelectionEnabled(m_vbrAllowed);
        m_widget->SetPreviewClipDurationBounds(DEFAULT_PREVIEW_CLIP_DURATION, std::max(m_duration, DEFAULT_PREVIEW_CLIP_DURATION));
        m_widget->SetPreviewClipDuration(m_previewClipDuration);
        UpdateEditorQuality();
    } else {
        m_widget->SetEnabled(false, m_hasStreams ? VideoQualityEditorWidget::SizeNotChangeable
                                                 : VideoQualityEditorWidget::NoMediaStreams);
    }
}

void VideoQualityController::UpdateApplyAndReset()
{
    const bool changed = m_previewClipDuration != DEFAULT_PREVIEW_CLIP_DURATION || m_preset.IsCustomBitrate();
    m_widget->SetApplyEnabled(changed);
    m_widget->SetResetEnabled(changed);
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
    m_currentBitrate = std::max<std::uint64_t>(m_minBitrate, std::min<std::uint64_t>(m_maxBitrate, bitrate));
    m_outputSize = m_otherStreamsSize + SizeOf(m_currentBitrate);
    m_preset.SetCBR(static_cast<std::int64_t>(m_currentBitrate));
    UpdateEditorQuality();
}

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
    m_preset.SetVBR(ToCoreVBRQuality(quality));
    m_preset.SetVBRQuality(quality);
    UpdateEditorQuality();
}

void VideoQualityController::SetBitrateType(BitrateType type)
{
    if (!m_item || type == m_bitrateType)
        return;
    if (type == VBR && !m_vbrAllowed)
        return;
    if (type != VBR && type != CBR)
        return;
    m_bitrateType = type;
    if (type == VBR) {
        m_preset.SetVBR(ToCoreVBRQuality(m_vbrQuality));
        m_preset.SetVBRQuality(m_vbrQuality);
    } else {
        m_currentBitrate = std::max<std::uint64_t>(m_minBitrate, std::min<std::uint64_t>(m_maxBitrate, m_currentBitrate));
        m_outputSize = m_otherStreamsSize + SizeOf(m_currentBitrate);
        m_preset.SetCBR(static_cast<std::int64_t>(m_currentBitrate));
    }
    UpdateEditorQuality();
    if (m_widget) {
        UpdateEditorQuality();
        m_widget->SetBitrateType(type);
    }
    emit BitrateTypeChanged(m_bitrateType);
}

void VideoQualityController::SetApplyBitrateToAll(bool applyToAll) { m_applyToAll = applyToAll; }

Quality VideoQualityController::GetQualityLevel() const
{
    if (!m_item || m_defaultBitrate == 0)
        return Undefined;
    if (const auto model = m_item->GetModelItemWithStreams(); model && model->IsCopiedWith(m_preset))
        return Original;
    if (m_bitrateType == VBR)
        return GetVBRQualityLevel(m_vbrQuality);
    return CbrLevel(m_currentBitrate, m_defaultBitrate);
}

void VideoQualityController::Accept()
{
    if (!m_item || !m_hasStreams || !m_editable || !m_preset.IsCustomBitrate())
        return;
    if (m_accepted && *m_accepted == m_preset && m_item->GetTrimmedPreset() == m_preset && m_acceptedToAll == m_applyToAll)
        return;
    m_item->SetTrimmedPreset(m_preset);
    m_source.NotifyItemChanged(m_item->GetUid());
    m_accepted = m_preset;
    m_acceptedToAll = m_applyToAll;
    if (m_applyToAll)
        emit ApplyBitrateToAll(m_item->GetUid());
}

void VideoQualityController::Reset()
{
    if (!m_item)
        return;
    m_preset.ResetBitrateSettings();
    m_item->SetTrimmedPreset(m_preset);
    m_source.NotifyItemChanged(m_item->GetUid());
    m_previewClipDuration = DEFAULT_PREVIEW_CLIP_DURATION;
    m_applyToAll = false;
    LoadItemSettings(BitrateTypeOf(m_preset));
}

void VideoQualityController::SetPreviewClipDuration(long long duration)
{
    m_previewClipDuration = duration;
    if (m_widget)
        UpdateApplyAndReset();
}

void VideoQualityController::OnPreviewClipRequested()
{
    if (m_item)
        emit PreviewClipRequested(m_item->GetUid(), m_previewClipDuration);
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
    if (m_widget) {
        disconnect(m_widget.data(), nullptr, this, nullptr);
        disconnect(this, nullptr, m_widget.data(), nullptr);
    }
    m_widget = widget;
    if (!m_widget)
        return;
    InitializeEditor();
    auto* w = m_widget.data();
    connect(w, &VideoQualityEditorWidget::BitrateTypeChanged, this, &VideoQualityController::SetBitrateType);
    connect(w, &VideoQualityEditorWidget::BitrateEdited, this, &VideoQualityController::SetBitrate);
    connect(w, &VideoQualityEditorWidget::FileSizeEdited, this, &VideoQualityController::SetFileSize);
    connect(w, &VideoQualityEditorWidget::VBRQualityEdited, this, &VideoQualityController::SetVBRQuality);
    connect(w, &VideoQualityEditorWidget::ApplyToAllChanged, this, &VideoQualityController::SetApplyBitrateToAll);
    connect(w, &VideoQualityEditorWidget::Accepted, this, [this] { Accept(); });
    connect(w, &VideoQualityEditorWidget::Reset, this, &VideoQualityController::Reset);
    connect(w, &VideoQualityEditorWidget::PreviewClipDurationChanged, this, &VideoQualityController::SetPreviewClipDuration);
    connect(w, &VideoQualityEditorWidget::PreviewClipRequested, this, &VideoQualityController::OnPreviewClipRequested);
    connect(w, &VideoQualityEditorWidget::PreviewClipAborted, this, &VideoQualityController::PreviewClipAborted);
}

}  // namespace Tavrin::Converter
