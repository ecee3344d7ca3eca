/*
 * Gives the editor's use cases an IItem view of one DataItem, which can be set, replaced or
 * absent. Most calls go straight to that item; without one, getters return empty or zero values
 * and setters do nothing. The view mode lives in the proxy, not in the item, and decides whether
 * GetSourceTime translates times through the cut filter. GetOutputSize is worked out on each call
 * from the crop, the source stream and the preset.
 */
#include "src/Applications/Ostrane/Features/Item/Entities/DataItemProxy.h"

#include "Conf/FormatSupport.h"
#include "Conf/IFormatCodecVideo.h"
#include "Proc/Settings/SettingsEffectCrop.h"
#include "Proc/Settings/SettingsFilterCutController.h"
#include "Transcoder/DataItem.h"
#include "src/Applications/Ostrane/Constants.h"

#include <glog/logging.h>

#include <limits>

namespace Tavrin::Converter::Entities {

namespace {

// A missing child and one of another type both give nullopt, so the caller picks the fallback.
std::optional<std::int64_t> Int64Of(const Core::Property& p, const std::string& name)
{
    const auto* c = p.FindChild(name);
    if (!c || c->GetValueType() != Core::Property::ValueType::Int64)
        return std::nullopt;
    return c->GetInt64();
}

}  // namespace

struct DataItemProxy::Impl {
    std::shared_ptr<DataItem> item;
    PlayerViewMode viewMode = PlayerViewModeNone;
};

DataItemProxy::DataItemProxy() : m_impl(std::make_unique<Impl>()) {}
DataItemProxy::~DataItemProxy() = default;

// The view mode is kept when the item is replaced.
void DataItemProxy::SetActiveItem(std::shared_ptr<DataItem> item) { m_impl->item = std::move(item); }
bool DataItemProxy::IsValid() const { return static_cast<bool>(m_impl->item); }
std::shared_ptr<DataItem> DataItemProxy::GetModelItemWithStreams() const { return m_impl->item; }
std::shared_ptr<DataItem> DataItemProxy::GetActiveItem() const { return m_impl->item; }
PlayerViewMode DataItemProxy::GetViewMode() const { return m_impl->viewMode; }

// Never returns null: without an item the copy is a proxy whose IsValid is false. The view mode is
// not carried over, so the copy starts in PlayerViewModeNone.
std::shared_ptr<IItem> DataItemProxy::Duplicate()
{
    auto copy = std::make_shared<DataItemProxy>();
    if (!m_impl->item)
        return copy;
    copy->SetActiveItem(m_impl->item->Clone(false));
    return copy;
}

ioPath DataItemProxy::GetSourcePath() const { return m_impl->item ? m_impl->item->GetSourcePath() : ioPath(); }

std::string DataItemProxy::GetInputNameWithoutExtension()
{
    if (!m_impl->item || m_impl->item->GetSourcePath().empty())
        return {};
    // Only the last extension goes: clip.part.mp4 gives clip.part.
    return m_impl->item->GetSourcePath().filename().replace_extension().utf8string();
}

std::int64_t DataItemProxy::GetSourceDuration() const { return m_impl->item ? m_impl->item->GetSourceDuration() : 0; }

std::int64_t DataItemProxy::GetSourceTime(std::int64_t time) const
{
    if (!m_impl->item)
        return std::numeric_limits<std::int64_t>::min();
    // Times are translated only in output view with an enabled cut filter; in other cases they
    // already count as source time. The lowest int64 above stands for no item, since 0 is a valid
    // time.
    auto cut = std::dynamic_pointer_cast<Proc::SettingsFilterCutController>(
        m_impl->item->GetItemSettings(Proc::SettingsFilterCutController::CLASS_ID));
    if (cut && cut->IsEnabled() && m_impl->viewMode == PlayerViewModeOutput)
        return cut->Result2Source(time);
    return time;
}

ioPath DataItemProxy::GetFullDestinationPath() const { return m_impl->item ? m_impl->item->GetOutputPath() : ioPath(); }

std::int64_t DataItemProxy::GetDestinationDuration(bool optimized) const
{
    return m_impl->item ? m_impl->item->GetDestinationDuration(optimized) : 0;
}

std::string DataItemProxy::GetOutputExtension()
{
    if (!m_impl->item || !m_impl->item->GetPreset())
        return {};
    return m_impl->item->GetPreset()->GetOutputExtension();
}

// A crop with both sides set decides the size. Otherwise the first video stream's properties are
// overlaid with the preset's, and an empty size means that there is no item, no video stream, no
// preset or no video description.
FrameSize DataItemProxy::GetOutputSize() const
{
    const auto& item = m_impl->item;
    if (!item)
        return {};
    for (const auto& stream : item->GetVideoEditStreams()) {
        auto crop = std::dynamic_pointer_cast<Proc::SettingsEffectCrop>(
            stream ? stream->GetSettings(Proc::SettingsEffectCrop::CLASS_ID, GUI_EFFECT_CROP) : nullptr);
        if (!crop)
            continue;
        if (crop->GetWidth() != 0 && crop->GetHeight() != 0)
            return {static_cast<std::int32_t>(crop->GetWidth()), static_cast<std::int32_t>(crop->GetHeight())};
        // The first stream with crop settings ends the search even if its size is zero; later
        // streams are not asked.
        break;
    }
    const auto video = item->GetVideoStreamsInfo();
    const TrimmedPreset preset = item->GetTrimmedPreset();
    if (video.empty() || preset.IsEmpty())
        return {};
    std::shared_ptr<Conf::IFormatCodecVideo> merged;
    try {
        merged = Conf::IFormatCodecVideo::Create();
    } catch (const std::exception& e) {
        LOG(WARNING) << "No video description for the output size: " << e.what();
    }
    if (!merged)
        return {};
    // The output keeps the source's frame unless the preset sets one.
    if (video.front().videoCodec)
        merged->GetProperty().Merge(video.front().videoCodec->GetProperty());
    // Merged second so that the preset wins: a 1920x1080 source with a 1280x720 preset gives
    // 1280x720, and a preset without a size leaves 1920x1080.
    merged->GetProperty().Merge(preset.GetVideoSettings());
    // A side set by neither source nor preset comes out as 0.
    const auto w = Int64Of(merged->GetProperty(), Conf::IFormatCodecVideo::TAG_WIDTH).value_or(0);
    const auto h = Int64Of(merged->GetProperty(), Conf::IFormatCodecVideo::TAG_HEIGHT).value_or(0);
    return {static_cast<std::int32_t>(w), static_cast<std::int32_t>(h)};
}

// Replaces the whole file name, extension included, and keeps the folder: /out/clip.mp4 with
// clip_02.mp4 becomes /out/clip_02.mp4. A refused name leaves the output path as it was, and only
// the log tells.
void DataItemProxy::SetOutputName(std::string name)
{
    if (!m_impl->item)
        return;
    // One file name in the output folder: no separators, no "." or "..", not the source.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos) {
        LOG(WARNING) << "Output name refused for item " << m_impl->item->GetUid() << ": not one file name";
        return;
    }
    const ioPath target = m_impl->item->GetOutputPath().parent_path() / ioPath(name);
    // Both paths are normalised as text, so /a/./b and /a/b count as the same file without
    // touching the disk.
    if (target.lexically_normal() == m_impl->item->GetSourcePath().lexically_normal()) {
        LOG(WARNING) << "Output name refused for item " << m_impl->item->GetUid() << ": it names the source file";
        return;
    }
    m_impl->item->SetOutputPath(target);
}

void DataItemProxy::SetFullDestinationPath(ioPath path)
{
    if (m_impl->item)
        m_impl->item->SetOutputPath(path);
}

void DataItemProxy::SetCutIntervals(std::vector<CutInterval> intervals)
{
    if (m_impl->item)
        m_impl->item->SetCutIntervals(std::move(intervals));
}

// Ignored without an item, so set the item first.
void DataItemProxy::SetViewMode(PlayerViewMode mode)
{
    if (m_impl->item)
        m_impl->viewMode = mode;
}

void DataItemProxy::ResetCutIntervals()
{
    if (m_impl->item)
        m_impl->item->SetCutIntervals({});
}

// No item and no fragments look alike here; CutItemSplitter takes both as nothing to split.
std::vector<CutInterval> DataItemProxy::GetCutIntervals() const
{
    return m_impl->item ? m_impl->item->GetCutIntervals() : std::vector<CutInterval>{};
}

// Judged by the source container alone, not by its streams. An unknown container gives false.
bool DataItemProxy::IsAudioOrImage() const
{
    if (!m_impl->item)
        return false;
    const std::string container = m_impl->item->GetSourceContainerId();
    if (container.empty())
        return false;
    return Conf::IsImageContainer(container) || Conf::IsAudioContainer(container);
}

}  // namespace Tavrin::Converter::Entities
