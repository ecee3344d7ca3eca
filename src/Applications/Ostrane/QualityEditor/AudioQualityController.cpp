#include "src/Applications/Ostrane/QualityEditor/AudioQualityController.h"

#include "Conf/FakeConstraintConsumer.h"
#include "Conf/IDataHelper.h"
#include "Conf/IFormatCodec.h"
#include "Conf/IFormatCodecAudio.h"
#include "CoreManager/CoreManager.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/IDataItemSource.h"
#include "Transcoder/ModelItemWithStreams.h"
#include "src/Applications/Ostrane/QualityEditor/AudioQualityEditorWidget.h"
#include "src/Applications/Ostrane/QualityEditor/QualityRules.h"

#include <QSignalBlocker>

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace Tavrin::Converter {

using namespace QualityRules;

namespace {

const std::string& AudioCodecConstraintKey()
{
    static const std::string key = Conf::IPreset::KEY_STREAMS + Conf::IPreset::INDEX + Conf::IPreset::STREAM_TYPE_AUDIO +
                                   Core::Property::SEPARATOR + Conf::IPreset::KEY_FILTER_AUDIO_CODEC +
                                   Core::Property::SEPARATOR + Conf::IFormatCodec::TAG_CODEC_ID;
    return key;
}

const ModelStreamInfo* SelectedAudioStream(const std::vector<ModelStreamInfo>& streams, int selected)
{
    if (streams.empty())
        return nullptr;
    return &streams[static_cast<std::size_t>(std::clamp(selected, 0, static_cast<int>(streams.size()) - 1))];
}

}  // namespace

AudioQualityController::AudioQualityController(IDataItemSourceChangeable& source, QObject* parent)
    : QObject(parent), m_source(source)
{
}

AudioQualityController::~AudioQualityController()
{
    if (m_sizePredictor)
        m_sizePredictor->UnregisterObserver(this);
}

BitrateType AudioQualityController::GetPresetBitrateType(const TrimmedPreset& preset) { return BitrateTypeOf(preset); }

std::pair<std::uint64_t, std::uint64_t> AudioQualityController::Estimate(const TrimmedPreset& preset, bool mainOnly) const
{
    return QualityRules::Estimate(*m_item, preset, mainOnly);
}

std::uint64_t AudioQualityController::SizeOf(std::uint64_t bitrate) const { return QualityRules::SizeOf(m_duration, bitrate); }

void AudioQualityController::SetItem(std::uint32_t uid)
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

std::string AudioQualityController::GetAudioAutoCodec() const
{
    const auto streams = m_item->GetAudioStreamsInfo();
    const ModelStreamInfo* selected = SelectedAudioStream(streams, m_item->GetSelectedAudioStream());
    const std::string source = selected ? selected->codecId : std::string();

    const auto format = Conf::CreateDataHelper(Conf::IPreset::KEY_FORMAT, m_preset.GetFormatId());
    std::vector<std::string> allowed;
    const auto& constraints = format->GetConstraints();
    if (const auto it = constraints.find(AudioCodecConstraintKey()); it != constraints.end() && it->second) {
        Conf::FakeConstraintConsumer consumer;
        it->second->Accept(consumer);
        allowed = consumer.GetStrings();
    }
    const auto codecs = Core::CoreManager::Instance().GetCodecFactory();
    std::vector<std::string> encodable;
    for (const std::string& codec : allowed)
        if (codecs && !codecs->GetEncoders(codec, true, true).empty())
            encodable.push_back(codec);
    if (std::find(encodable.begin(), encodable.end(), source) != encodable.end() || encodable.empty())
        return source;
    return encodable.front();
}

std::string AudioQualityController::GetAudioCodecId() const
{
    const std::string codec = CodecIdOf(m_preset);
    if (codec == Conf::IFormatCodec::CODEC_ID_AUTO && m_item && m_hasAudio)
        return GetAudioAutoCodec();
    return codec;
}

void AudioQualityController::CorrectAvaliableBitrates(const Conf::IDataHelper& helper, const std::vector<std::int64_t>& allowed,
                                                      std::vector<std::uint64_t>& corrected) const
{
    Conf::SampleInfo sample;
    const auto streams = m_item->GetAudioStreamsInfo();
    if (const ModelStreamInfo* selected = SelectedAudioStream(streams, m_item->GetSelectedAudioStream());
        selected && selected->audioCodec)
        sample = selected->audioCodec->GetSampleInfo();
    std::set<std::uint64_t> values;
    for (const std::int64_t value : allowed) {
        Core::Property settings;
        settings.SetChildT(Conf::IFormatCodecAudio::TAG_SAMPLE_FORMAT, sample.sampleFormat);
        settings.SetChildT(Conf::IFormatCodecAudio::TAG_SAMPLE_RATE, sample.sampleRate);
        settings.SetChildT(Conf::IFormatCodecAudio::TAG_LAYOUT, static_cast<std::int64_t>(sample.layout));
        settings.SetChildT(Conf::IFormatCodec::TAG_BITRATE, value);
        helper.Correct(settings);
        const auto* bitrate = settings.FindChild(Conf::IFormatCodec::TAG_BITRATE);
        if (bitrate && bitrate->GetValueType() == Core::Property::ValueType::Int64 && bitrate->GetInt64() > 0)
            values.insert(static_cast<std::uint64_t>(bitrate->GetInt64()));
    }
    corrected.assign(values.begin(), values.end());
}

void AudioQualityController::UpdateMinMaxBitrate()
{
    if (!m_item || !m_hasAudio || !m_editable)
        return;
    m_availableBitrates.clear();
    const std::shared_ptr<const Conf::IDataHelper> helper =
        CodecIdOf(m_preset) == Conf::IFormatCodec::CODEC_ID_AUTO
            ? Conf::CreateDataHelper(Conf::IPreset::KEY_FILTER_AUDIO_CODEC, GetAudioCodecId())
            : m_preset.GetMainStreamDataHelper();
    std::vector<std::uint64_t> corrected;
    const auto& constraints = helper->GetConstraints();
    if (const auto it = constraints.find(Conf::IFormatCodec::TAG_BITRATE); it != constraints.end() && it->second) {
        Conf::FakeConstraintConsumer consumer;
        it->second->Accept(consumer);
        CorrectAvaliableBitrates(*helper, consumer.GetInt64s(), corrected);
    }
    bool bounded = false;
    if (!corrected.empty()) {
        std::uint64_t minimum = std::numeric_limits<std::uint64_t>::max();
        std::uint64_t maximum = 0;
        for (const std::uint64_t value : corrected) {
            m_availableBitrates.push_back(value);
            minimum = std::min(minimum, value);
            maximum = std::max(maximum, value);
        }
        if (maximum > minimum) {
            m_minBitrate = minimum;
            m_maxBitrate = maximum;
            bounded = true;
        }
    }
    if (!bounded) {
        m_minBitrate = 32000;
        m_maxBitrate = 512000;
    }
    const std::uint64_t cap =
        m_defaultBitrate <= 512000 ? 512000 : static_cast<std::uint64_t>(std::trunc(static_cast<double>(m_defaultBitrate) * 1.2));
    m_maxBitrate = std::min(m_maxBitrate, cap);
    if (m_defaultBitrate == m_minBitrate || m_defaultBitrate == m_maxBitrate)
        m_defaultBitrate = (m_minBitrate + m_maxBitrate) / 2;
}

void AudioQualityController::LoadItemSettings(std::optional<BitrateType> requested)
{
    try {
        if (!m_item)
            return;
        m_hasAudio = !m_item->GetAudioStreamsInfo().empty() && m_preset.HasAudio();
        m_duration = m_item->GetDestinationDuration(true);
        if (m_duration == 0)
            return;
        const BitrateType presetType = BitrateTypeOf(m_preset);
        const std::string codec = GetAudioCodecId();
        m_vorbis = codec == Conf::IFormatCodecAudio::CODEC_ID_VORBIS;
        if (m_hasAudio) {
            m_editable = m_preset.HasBitrateMode() && !LosslessAudioCodecs().count(codec);
            m_sizePredictionWanted = true;
            PredictOutputSize();
        }
        TrimmedPreset automatic = m_preset;
        automatic.SetAutoBitrate();
        m_defaultBitrate = Estimate(automatic, true).second;
        m_currentBitrate = Estimate(m_item->GetTrimmedPreset(), true).second;
        if (m_currentBitrate != 0 && m_hasAudio) {
            m_vbrQuality = m_preset.GetVBRQuality().value_or(DEFAULT_VBR_QUALITY);
            UpdateMinMaxBitrate();
            const std::uint64_t total = Estimate(m_preset, false).second;
            const std::uint64_t main = Estimate(m_preset, true).second;
            m_otherStreamsSize = SizeOf(total - main);
            m_minFileSize = m_otherStreamsSize + SizeOf(m_minBitrate);
            m_maxFileSize = m_otherStreamsSize + SizeOf(m_maxBitrate);
            m_outputSize = SizeOf(total);
            m_vbrAllowed = AudioVbrCodecs().count(codec) > 0;
            m_bitrateType = !m_vbrAllowed ? CBR : requested.value_or(presetType);
        }
        InitializeEditor();
    } catch (const std::exception& e) {
        LOG(ERROR) << "An exception has been caught while loading bitrate information. Output file size slider will be "
                      "inaccessible. Details: "
                   << boost::diagnostic_information(e);
    }
}

void AudioQualityController::InitializeEditor()
{
    if (!m_item || !m_widget)
        return;
    const QSignalBlocker blocker(m_widget.data());
    m_widget->ResetToDefaults();
    if (m_hasAudio && m_editable) {
        m_widget->SetEnabled(true, AudioQualityEditorWidget::NoMediaStreams);
        m_widget->SetAvailableBitrateList({m_availableBitrates.begin(), m_availableBitrates.end()});
        m_widget->SetBitrateBounds(m_currentBitrate, m_minBitrate, m_maxBitrate, m_defaultBitrate);
        m_widget->SetFileSizeBounds(m_minFileSize, m_maxFileSize);
        m_widget->SetBitrateType(m_bitrateType);
        m_widget->SetApplyToAll(m_applyToAll);
        m_widget->SetBitrateTypeSelectionEnabled(m_vbrAllowed);
        m_widget->SetPreviewClipDurationBounds(DEFAULT_PREVIEW_CLIP_DURATION, std::max(m_duration, DEFAULT_PREVIEW_CLIP_DURATION));
        m_widget->SetPreviewClipDuration(m_previewClipDuration);
        UpdateEditorQuality();
    } else {
        m_widget->SetEnabled(false, m_hasAudio ? AudioQualityEditorWidget::SizeNotChangeable
                                               : AudioQualityEditorWidget::NoMediaStreams);
    }
}

void AudioQualityController::UpdateApplyAndReset()
{
    const bool changed = m_previewClipDuration != DEFAULT_PREVIEW_CLIP_DURATION || m_preset.IsCustomBitrate();
    m_widget->SetApplyEnabled(changed);
    m_widget->SetResetEnabled(changed);
}

void AudioQualityController::UpdateEditorQuality()
{
    if (!m_item || !m_widget)
        return;
    std::uint64_t shown = m_currentBitrate;
    if (!m_availableBitrates.empty() &&
        std::find(m_availableBitrates.begin(), m_availableBitrates.end(), m_currentBitrate) == m_availableBitrates.end()) {
        auto distance = [this](std::uint64_t b) { return b > m_currentBitrate ? b - m_currentBitrate : m_currentBitrate - b; };
        shown = m_availableBitrates.front();
        for (const std::uint64_t b : m_availableBitrates)
            if (distance(b) < distance(shown))
                shown = b;
    }
    m_widget->SetBitrate(shown);
    if (m_duration > MAX_PREDICTED_DURATION)
        m_widget->SetFileSize(m_outputSize);
    m_widget->SetVBRQuality(m_vbrQuality);
    m_widget->SetQuality(GetQualityLevel());
    UpdateApplyAndReset();
}

void AudioQualityController::SetBitrate(unsigned long long bitrate)
{
    if (!m_item)
        return;
    const std::uint64_t clamped = std::max<std::uint64_t>(m_minBitrate, std::min<std::uint64_t>(m_maxBitrate, bitrate));
    if (clamped != m_currentBitrate)
        m_sizePredictionWanted = true;
    m_currentBitrate = clamped;
    m_outputSize = m_otherStreamsSize + SizeOf(clamped);
    m_preset.SetCBR(static_cast<std::int64_t>(clamped));
    UpdateEditorQuality();
    PredictOutputSize();
}

void AudioQualityController::SetVBRQuality(int quality)
{
    if (!m_item)
        return;
    if (ToCoreVBRQuality(m_vbrQuality) != ToCoreVBRQuality(quality))
        m_sizePredictionWanted = true;
    m_vbrQuality = quality;
    m_preset.SetVBR(GetCoreVBRQuality(static_cast<unsigned>(ToCoreVBRQuality(quality)), m_vorbis));
    // The size at the quality being edited; the stored preset still has the old one.
    const std::uint64_t first = Estimate(m_preset, false).first;
    m_outputSize = static_cast<std::uint64_t>(std::trunc(static_cast<double>(first) * static_cast<double>(m_duration / 1000000) * 0.125));
    m_preset.SetVBRQuality(quality);
    UpdateEditorQuality();
    PredictOutputSize();
}

void AudioQualityController::SetBitrateType(BitrateType type)
{
    if (!m_item || type == m_bitrateType)
        return;
    if (type == VBR && !m_vbrAllowed)
        return;
    if (type != VBR && type != CBR)
        return;
    m_bitrateType = type;
    m_sizePredictionWanted = true;
    if (type == VBR) {
        SetVBRQuality(m_vbrQuality);
    } else {
        m_currentBitrate = std::max<std::uint64_t>(m_minBitrate, std::min<std::uint64_t>(m_maxBitrate, m_currentBitrate));
        m_outputSize = m_otherStreamsSize + SizeOf(m_currentBitrate);
        m_preset.SetCBR(static_cast<std::int64_t>(m_currentBitrate));
        UpdateEditorQuality();
        PredictOutputSize();
    }
    if (m_widget) {
        UpdateEditorQuality();
        m_widget->SetBitrateType(type);
    }
    emit BitrateTypeChanged(m_bitrateType);
}

void AudioQualityController::SetApplyBitrateToAll(bool applyToAll) { m_applyToAll = applyToAll; }

Quality AudioQualityController::GetQualityLevel() const
{
    if (!m_item || m_defaultBitrate == 0)
        return Undefined;
    if (const auto model = m_item->GetModelItemWithStreams(); model && model->IsCopiedWith(m_preset))
        return Original;
    if (m_bitrateType == VBR)
        return GetVBRQualityLevel(m_vbrQuality);
    return CbrLevel(m_currentBitrate, m_defaultBitrate);
}

void AudioQualityController::SetSizePredictor(const std::shared_ptr<IItemSizePredictor>& predictor)
{
    if (m_sizePredictor)
        m_sizePredictor->UnregisterObserver(this);
    m_sizePredictor = predictor;
    if (m_sizePredictor)
        m_sizePredictor->RegisterObserver(this);
}

void AudioQualityController::PredictOutputSize()
{
    if (m_duration > MAX_PREDICTED_DURATION || !m_sizePredictionWanted)
        return;
    if (m_sizePredictor && m_item) {
        auto clone = m_item->Clone(true);
        clone->SetTrimmedPreset(m_preset);
        m_sizePredictor->SetItem(clone);
        m_sizePredictor->Start();
    }
    OnOutputSizeStatusChanged();
}

void AudioQualityController::OnOutputSizeStatusChanged()
{
    if (m_duration > MAX_PREDICTED_DURATION || !m_widget || !m_sizePredictor)
        return;
    const auto status = m_sizePredictor->GetStatus();
    m_widget->SetSizeStatus(status);
    if (status == IItemSizePredictor::None) {
        m_widget->SetFileSize(m_outputSize);
    } else if (status == IItemSizePredictor::Ready) {
        m_outputSize = m_sizePredictor->GetSize();
        m_widget->SetFileSize(m_outputSize);
    }
}

void AudioQualityController::OnSizePredicted(bool success, unsigned long size)
{
    if (!success) {
        LOG(WARNING) << "Failed to predict output size";
    } else if (size != m_outputSize && m_item) {
        m_item->SetPredictedSize(size, m_preset);
        m_source.NotifyItemChanged(m_item->GetUid());
    }
    m_sizePredictionWanted = false;
    OnOutputSizeStatusChanged();
}

void AudioQualityController::Accept()
{
    if (!m_item || !m_hasAudio || !m_editable || !m_preset.IsCustomBitrate())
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

void AudioQualityController::Reset()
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

void AudioQualityController::SetPreviewClipDuration(long long duration)
{
    m_previewClipDuration = duration;
    if (m_widget)
        UpdateApplyAndReset();
}

void AudioQualityController::OnPreviewClipRequested()
{
    if (m_item)
        emit PreviewClipRequested(m_item->GetUid(), m_previewClipDuration);
}

void AudioQualityController::SetPreviewClipStatus(bool running)
{
    if (m_widget)
        m_widget->SetPreviewClipStatus(running);
}

void AudioQualityController::SetPreviewClipProgress(const Progress& progress)
{
    if (m_widget)
        m_widget->SetPreviewClipProgress(progress);
}

void AudioQualityController::SetEditorWidget(const QSharedPointer<AudioQualityEditorWidget>& widget)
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
    connect(w, &AudioQualityEditorWidget::BitrateTypeChanged, this, &AudioQualityController::SetBitrateType);
    connect(w, &AudioQualityEditorWidget::BitrateEdited, this, &AudioQualityController::SetBitrate);
    connect(w, &AudioQualityEditorWidget::VBRQualityEdited, this, &AudioQualityController::SetVBRQuality);
    connect(w, &AudioQualityEditorWidget::ApplyToAllChanged, this, &AudioQualityController::SetApplyBitrateToAll);
    connect(w, &AudioQualityEditorWidget::Accepted, this, [this] { Accept(); });
    connect(w, &AudioQualityEditorWidget::Reset, this, &AudioQualityController::Reset);
    connect(w, &AudioQualityEditorWidget::PreviewClipDurationChanged, this, &AudioQualityController::SetPreviewClipDuration);
    connect(w, &AudioQualityEditorWidget::PreviewClipRequested, this, &AudioQualityController::OnPreviewClipRequested);
    connect(w, &AudioQualityEditorWidget::PreviewClipAborted, this, &AudioQualityController::PreviewClipAborted);
}

}  // namespace Tavrin::Converter
