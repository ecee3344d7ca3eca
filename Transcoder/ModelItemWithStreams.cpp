/*
 * Answers questions about one item's streams, source and records by forwarding each call to the
 * item, so nothing is cached and two calls can differ if the item changes between them. Reads go
 * through the base class's const reference, while storing or removing a record goes through a
 * second, non-const pointer to the same item. The container id and source facts are repackaged
 * here into the forms callers want.
 */
#include "Transcoder/ModelItemWithStreams.h"

#include "Conf/IFormatFile.h"
#include "Transcoder/DataItem.h"

namespace Tavrin::Proc {

// The base is built first and copies the pointer, so it can be moved into m_mutable afterwards;
// both then share ownership of one item.
ModelItemWithStreams::ModelItemWithStreams(std::shared_ptr<DataItem> item) : ModelItem(item), m_mutable(std::move(item)) {}

ModelItemWithStreams::EditStreams ModelItemWithStreams::GetEditStreams(int /*selection*/) const
{
    return Item().GetVideoEditStreams();
}

ModelItemWithStreams::EditStreams ModelItemWithStreams::GetAudioEditStreams(int selection) const
{
    return selection == STREAMS_OUTPUT ? Item().GetEnabledAudioEditStreams() : Item().GetAudioEditStreams();
}

std::vector<ModelStreamInfo> ModelItemWithStreams::GetVideoStreamsInfo(int /*selection*/) const
{
    return Item().GetVideoStreamsInfo();
}

std::vector<ModelStreamInfo> ModelItemWithStreams::GetAudioStreamsInfo(int selection) const
{
    return selection == STREAMS_OUTPUT ? Item().GetEnabledAudioStreamsInfo() : Item().GetAudioStreamsInfo();
}

SourceDescription ModelItemWithStreams::GetSourceDescription() const
{
    SourceDescription d;
    d.duration = Item().GetSourceDuration();
    // A negative size would wrap to a huge number in the unsigned field, so it becomes 0.
    d.size = static_cast<std::uint64_t>(std::max<std::int64_t>(0, Item().GetSourceFileSize()));
    d.container = Item().GetSourceContainerId();
    return d;
}

std::optional<Core::Property> ModelItemWithStreams::GetSourceFormat() const
{
    const std::string container = Item().GetSourceContainerId();
    if (container.empty())
        return std::nullopt;
    Core::Property format(Conf::IFormatFile::TAG_CONTAINER);
    format.SetChildT(Conf::IFormatFile::TAG_CONTAINER, container);
    return format;
}

ItemMetadata ModelItemWithStreams::GetMetadata() const
{
    const SourceDescription d = GetSourceDescription();
    return ItemMetadata{d.container, d.duration, d.size};
}

SettingsPtr ModelItemWithStreams::GetItemSettings(const std::string& classId) const
{
    return Item().GetItemSettings(classId);
}

void ModelItemWithStreams::SetItemSettings(const SettingsPtr& settings)
{
    MutableItem().SetItemSettings(settings);
}

void ModelItemWithStreams::RemoveItemSettings(const std::string& classId)
{
    MutableItem().RemoveItemSettings(classId);
}

}  // namespace Tavrin::Proc
