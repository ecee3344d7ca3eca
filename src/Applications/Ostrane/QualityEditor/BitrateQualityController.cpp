/*
 * Keeps an edited preset apart from the item's own and derives bitrates, bounds and sizes from it.
 * SetItem clears the state and hands over to the derived class's LoadItemSettings, for which the
 * Load helpers do the shared arithmetic. Edits change m_preset alone until Accept copies it to the
 * item and notifies the source, whereas Reset writes to the item at once.
 */
#include "src/Applications/Ostrane/QualityEditor/BitrateQualityController.h"

#include "Transcoder/DataItem.h"
#include "Transcoder/IDataItemSource.h"
#include "Transcoder/ModelItemWithStreams.h"

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <cmath>

namespace Tavrin::Converter {

using namespace QualityRules;

BitrateQualityController::BitrateQualityController(IDataItemSourceChangeable& source, QObject* parent)
    : QObject(parent), m_source(source)
{
}

BitrateQualityController::~BitrateQualityController() = default;

BitrateType BitrateQualityController::GetPresetBitrateType(const TrimmedPreset& preset) { return BitrateTypeOf(preset); }

std::pair<std::uint64_t, std::uint64_t> BitrateQualityController::Estimate(const TrimmedPreset& preset, bool mainOnly) const
{
    // Qualified because this member hides the free function of the same name. m_item must not be
    // null here.
    return QualityRules::Estimate(*m_item, preset, mainOnly);
}

std::uint64_t BitrateQualityController::SizeOf(std::uint64_t bitrate) const { return QualityRules::SizeOf(m_duration, bitrate); }

void BitrateQualityController::SetItem(std::uint32_t uid)
{
    m_item = m_source.GetItemByUid(uid);
    if (!m_item) {
        LOG(ERROR) << "Data item with uid " << uid << " is ivalid";
        return;
    }
    // Values of the previous item must not survive a load that stops early; a default bitrate of 0
    // makes GetQualityLevel answer Undefined.
    m_vbrQuality = DEFAULT_VBR_QUALITY;
    m_applyToAll = false;
    m_defaultBitrate = m_currentBitrate = m_minBitrate = m_maxBitrate = 0;
    m_outputSize = m_minFileSize = m_maxFileSize = 0;
    m_preset = m_item->GetTrimmedPreset();
    LoadItemSettings(std::nullopt);
}

void BitrateQualityController::LoadDefaultAndCurrentBitrate()
{
    TrimmedPreset automatic = m_preset;
    automatic.SetAutoBitrate();
    m_defaultBitrate = Estimate(automatic, true).second;
    // Reads the item's saved preset, not m_preset, so edits not yet accepted don't count.
    m_currentBitrate = Estimate(m_item->GetTrimmedPreset(), true).second;
}

void BitrateQualityController::LoadBoundsAndSizes(bool vbrAllowed, std::optional<BitrateType> requested, BitrateType presetType)
{
    UpdateMinMaxBitrate();
    const std::uint64_t total = Estimate(m_preset, false).second;
    const std::uint64_t main = Estimate(m_preset, true).second;
    // With a total of 1,128,000 bit/s and 1,000,000 for the main estimate, the remaining 128,000
    // give a fixed size that is added to both size bounds. m_duration must be set before this.
    m_otherStreamsSize = SizeOf(total - main);
    m_minFileSize = m_otherStreamsSize + SizeOf(m_minBitrate);
    m_maxFileSize = m_otherStreamsSize + SizeOf(m_maxBitrate);
    m_outputSize = SizeOf(total);
    m_vbrAllowed = vbrAllowed;
    m_bitrateType = !m_vbrAllowed ? CBR : requested.value_or(presetType);
}

void BitrateQualityController::CapMaxBitrate(std::uint64_t limit)
{
    // A default of 5,000,000 over a limit of 4,000,000 gives a cap of 6,000,000, which leaves room
    // above the default. A default equal to that limit, with bounds of 500,000 and 8,000,000,
    // would land on the new maximum, so it moves to 2,250,000.
    const std::uint64_t cap =
        m_defaultBitrate <= limit ? limit : static_cast<std::uint64_t>(std::trunc(static_cast<double>(m_defaultBitrate) * 1.2));
    m_maxBitrate = std::min(m_maxBitrate, cap);
    if (m_defaultBitrate == m_minBitrate || m_defaultBitrate == m_maxBitrate)
        m_defaultBitrate = (m_minBitrate + m_maxBitrate) / 2;
}

void BitrateQualityController::LogLoadFailure(const std::exception& e)
{
    LOG(ERROR) << "An exception has been caught while loading bitrate information. Output file size slider will be "
                  "inaccessible. Details: "
               << boost::diagnostic_information(e);
}

void BitrateQualityController::UseConstantBitrate(std::uint64_t bitrate)
{
    // The value is taken as given; ClampBitrate is a separate step for the caller.
    m_currentBitrate = bitrate;
    m_outputSize = m_otherStreamsSize + SizeOf(bitrate);
    m_preset.SetCBR(static_cast<std::int64_t>(bitrate));
}

bool BitrateQualityController::AllowsSwitchTo(BitrateType type) const
{
    if (!m_item || type == m_bitrateType)
        return false;
    if (type == VBR && !m_vbrAllowed)
        return false;
    return type == VBR || type == CBR;
}

bool BitrateQualityController::HasChanges() const
{
    // A custom bitrate the item already had counts as well, which keeps Reset available for it.
    return m_previewClipDuration != DEFAULT_PREVIEW_CLIP_DURATION || m_preset.IsCustomBitrate();
}

void BitrateQualityController::SetApplyBitrateToAll(bool applyToAll) { m_applyToAll = applyToAll; }

Quality BitrateQualityController::GetQualityLevel() const
{
    if (!m_item || m_defaultBitrate == 0)
        return Undefined;
    if (const auto model = m_item->GetModelItemWithStreams(); model && model->IsCopiedWith(m_preset))
        return Original;
    if (m_bitrateType == VBR)
        return GetVBRQualityLevel(m_vbrQuality);
    return CbrLevel(m_currentBitrate, m_defaultBitrate);
}

void BitrateQualityController::Accept()
{
    if (!m_item || !m_hasStreams || !m_editable || !m_preset.IsCustomBitrate())
        return;
    // The item is compared too: after a Reset, or a change made elsewhere, the same preset has to
    // be written again.
    if (m_accepted && *m_accepted == m_preset && m_item->GetTrimmedPreset() == m_preset && m_acceptedToAll == m_applyToAll)
        return;
    m_item->SetTrimmedPreset(m_preset);
    m_source.NotifyItemChanged(m_item->GetUid());
    m_accepted = m_preset;
    m_acceptedToAll = m_applyToAll;
    if (m_applyToAll)
        emit ApplyBitrateToAll(m_item->GetUid());
}

void BitrateQualityController::Reset()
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

void BitrateQualityController::SetPreviewClipDuration(long long duration)
{
    m_previewClipDuration = duration;
    // HasChanges depends on the clip length, so the state of both buttons may change here.
    UpdateApplyAndReset();
}

void BitrateQualityController::OnPreviewClipRequested()
{
    if (m_item)
        emit PreviewClipRequested(m_item->GetUid(), m_previewClipDuration);
}

}  // namespace Tavrin::Converter
