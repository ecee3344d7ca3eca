/*
 * Keeps an edited copy of an audio item's preset in step with an editor widget and a size
 * predictor. Loading works out the codec, the allowed bitrates and the current values, then fills
 * the widget. Each later edit changes the preset, refreshes the widget and asks for a new
 * prediction, whose result comes back through OnSizePredicted. A flag remembers whether the
 * settings changed since the last prediction, so an edit that changes nothing starts no work.
 * Items above the duration limit are not predicted and show the computed size.
 */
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

#include <glog/logging.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace Tavrin::Converter {

using namespace QualityRules;

namespace {

// Path of the constraint that lists the audio codecs a format accepts. It is put together on the
// first call and the same string is returned afterwards.
const std::string& AudioCodecConstraintKey()
{
    static const std::string key = Conf::IPreset::KEY_STREAMS + Conf::IPreset::INDEX + Conf::IPreset::STREAM_TYPE_AUDIO +
                                   Core::Property::SEPARATOR + Conf::IPreset::KEY_FILTER_AUDIO_CODEC +
                                   Core::Property::SEPARATOR + Conf::IFormatCodec::TAG_CODEC_ID;
    return key;
}

// Clamps the index into the list: of three streams, 5 gives the last and -1 the first. The result
// points into the caller's vector and is valid only while that vector lives, which is why the
// callers keep the list in a local variable. An empty list gives null.
const ModelStreamInfo* SelectedAudioStream(const std::vector<ModelStreamInfo>& streams, int selected)
{
    if (streams.empty())
        return nullptr;
    return &streams[static_cast<std::size_t>(std::clamp(selected, 0, static_cast<int>(streams.size()) - 1))];
}

}  // namespace

AudioQualityController::AudioQualityController(IDataItemSourceChangeable& source, QObject* parent)
    : BitrateQualityController(source, parent)
{
}

// The predictor is shared and may outlive this object, so it must not keep a pointer to it as an
// observer.
AudioQualityController::~AudioQualityController()
{
    if (m_sizePredictor)
        m_sizePredictor->UnregisterObserver(this);
}

// Picks the codec that the automatic setting stands for. The source's codec is kept if the format
// allows it and an encoder exists, or if no allowed codec can be encoded at all; otherwise the
// first encodable one wins. With A and B allowed, an encoder only for B and a source in C, the
// result is B. Needs an item, which GetAudioCodecId checks.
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

// The automatic setting is resolved only with an item that has usable audio; without one the
// automatic id itself is returned, so callers must be ready for it. LoadItemSettings therefore
// sets m_hasStreams before calling this.
std::string AudioQualityController::GetAudioCodecId() const
{
    const std::string codec = CodecIdOf(m_preset);
    if (codec == Conf::IFormatCodec::CODEC_ID_AUTO && m_item && m_hasStreams)
        return GetAudioAutoCodec();
    return codec;
}

// Passes each allowed bitrate through the helper together with the source's sample format, rate
// and layout, and collects what comes out. Without a known source codec the sample values are the
// defaults of SampleInfo.
void AudioQualityController::CorrectAvaliableBitrates(const Conf::IDataHelper& helper, const std::vector<std::int64_t>& allowed,
                                                      std::vector<std::uint64_t>& corrected) const
{
    Conf::SampleInfo sample;
    const auto streams = m_item->GetAudioStreamsInfo();
    if (const ModelStreamInfo* selected = SelectedAudioStream(streams, m_item->GetSelectedAudioStream());
        selected && selected->audioCodec)
        sample = selected->audioCodec->GetSampleInfo();
    // A set, because different candidates can be corrected to the same value. It also leaves the
    // list in ascending order, which the editor's slider relies on to run from low to high.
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
    if (!m_item || !m_hasStreams || !m_editable)
        return;
    m_availableBitrates.clear();
    // With the automatic setting the helper is created for the codec it resolves to, so the limits
    // are those of the codec that will be used.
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
        // A single value makes no range. If only 128000 is left, it stays in the list but the
        // limits fall back to 32000 and 512000 below.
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
    CapMaxBitrate(512000);
}

// The order matters: the stream flag decides how the codec is resolved, and the codec decides
// whether the bitrate can be edited and which VBR rules apply. An item without a duration leaves
// before the editor is filled, since no size can be worked out for it. An exception is logged and
// ends the load, keeping what was set up to then.
void AudioQualityController::LoadItemSettings(std::optional<BitrateType> requested)
{
    try {
        if (!m_item)
            return;
        m_hasStreams = !m_item->GetAudioStreamsInfo().empty() && m_preset.HasAudio();
        m_duration = m_item->GetDestinationDuration(true);
        if (m_duration == 0)
            return;
        const BitrateType presetType = BitrateTypeOf(m_preset);
        const std::string codec = GetAudioCodecId();
        m_vorbis = codec == Conf::IFormatCodecAudio::CODEC_ID_VORBIS;
        if (m_hasStreams) {
            m_editable = m_preset.HasBitrateMode() && !LosslessAudioCodecs().count(codec);
            // A fresh load has no prediction for these settings yet, so one is requested whatever
            // the flag held before.
            m_sizePredictionWanted = true;
            PredictOutputSize();
        }
        LoadDefaultAndCurrentBitrate();
        if (m_currentBitrate != 0 && m_hasStreams) {
            m_vbrQuality = m_preset.GetVBRQuality().value_or(DEFAULT_VBR_QUALITY);
            LoadBoundsAndSizes(AudioVbrCodecs().count(codec) > 0, requested, presetType);
        }
        InitializeEditor();
    } catch (const std::exception& e) {
        LogLoadFailure(e);
    }
}

void AudioQualityController::InitializeEditor()
{
    if (!m_item || !m_widget)
        return;
    // Filling the editor changes its controls; with its signals blocked, those changes do not come
    // back here as edits by the user.
    const QSignalBlocker blocker(m_widget.data());
    if (FillEditor(*m_widget, [this] { m_widget->SetAvailableBitrateList({m_availableBitrates.begin(), m_availableBitrates.end()}); }))
        UpdateEditorQuality();
}

void AudioQualityController::UpdateApplyAndReset()
{
    if (m_widget)
        ShowApplyAndReset(*m_widget);
}

void AudioQualityController::UpdateEditorQuality()
{
    if (!m_item || !m_widget)
        return;
    std::uint64_t shown = m_currentBitrate;
    if (!m_availableBitrates.empty() &&
        std::find(m_availableBitrates.begin(), m_availableBitrates.end(), m_currentBitrate) == m_availableBitrates.end()) {
        auto distance = [this](std::uint64_t b) { return b > m_currentBitrate ? b - m_currentBitrate : m_currentBitrate - b; };
        // The list may lack the current bitrate, so the nearest entry is shown while
        // m_currentBitrate stays as it is. Only a strictly smaller distance replaces the choice,
        // so a tie goes to the earlier entry: 144000 between 128000 and 160000 shows 128000.
        shown = m_availableBitrates.front();
        for (const std::uint64_t b : m_availableBitrates)
            if (distance(b) < distance(shown))
                shown = b;
    }
    m_widget->SetBitrate(shown);
    // Only long items get the computed size here; for the others OnOutputSizeStatusChanged shows
    // it along with the prediction's status.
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
    const std::uint64_t clamped = ClampBitrate(bitrate);
    // Compared with the old bitrate before the new one is applied; a drag that is clamped to the
    // same value needs no new prediction.
    if (clamped != m_currentBitrate)
        m_sizePredictionWanted = true;
    UseConstantBitrate(clamped);
    UpdateEditorQuality();
    PredictOutputSize();
}

void AudioQualityController::SetVBRQuality(int quality)
{
    if (!m_item)
        return;
    // Compares the encoder's steps rather than the raw values, as two editor values that map to
    // the same step give the same output.
    if (ToCoreVBRQuality(m_vbrQuality) != ToCoreVBRQuality(quality))
        m_sizePredictionWanted = true;
    m_vbrQuality = quality;
    m_preset.SetVBR(GetCoreVBRQuality(static_cast<unsigned>(ToCoreVBRQuality(quality)), m_vorbis));
    // The size at the quality being edited; the stored preset still has the old one.
    const std::uint64_t first = Estimate(m_preset, false).first;
    // Bits per second times whole seconds, divided by eight for bytes: 128000 over 60 seconds
    // gives 960000. Dividing the duration by 1000000 first drops a part of a second.
    m_outputSize = static_cast<std::uint64_t>(std::trunc(static_cast<double>(first) * static_cast<double>(m_duration / 1000000) * 0.125));
    m_preset.SetVBRQuality(quality);
    UpdateEditorQuality();
    PredictOutputSize();
}

void AudioQualityController::SetBitrateType(BitrateType type)
{
    if (!AllowsSwitchTo(type))
        return;
    m_bitrateType = type;
    // Set here because SetVBRQuality and SetBitrate look only for a changed value, and a switch of
    // mode alters the output even when the value stays the same.
    m_sizePredictionWanted = true;
    if (type == VBR) {
        SetVBRQuality(m_vbrQuality);
    } else {
        UseConstantBitrate(ClampBitrate(m_currentBitrate));
        UpdateEditorQuality();
        PredictOutputSize();
    }
    if (m_widget) {
        UpdateEditorQuality();
        m_widget->SetBitrateType(type);
    }
    emit BitrateTypeChanged(m_bitrateType);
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
        // The predictor works on a clone carrying the edited preset, so the real item keeps its
        // settings while the user is still editing.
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
    // Has to come before SetFileSize: for a finished status the widget replaces the size by a
    // placeholder text, which the real size then overwrites.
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
        // The predicted size is stored with the preset it belongs to, and the source is told only
        // if the size differs from the one known so far. That comparison must precede
        // OnOutputSizeStatusChanged, which updates m_outputSize.
        m_item->SetPredictedSize(size, m_preset);
        m_source.NotifyItemChanged(m_item->GetUid());
    }
    // Cleared after a failure too, so the same settings are not tried again until an edit sets the
    // flag.
    m_sizePredictionWanted = false;
    OnOutputSizeStatusChanged();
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
    AttachEditor(this, m_widget, widget);
}

}  // namespace Tavrin::Converter
