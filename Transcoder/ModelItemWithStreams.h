#pragma once
// The processing view of one media item: its edit streams, its item-level records, its
// stream descriptions and what is known of its source. Every call reads or writes the
// item itself (edit streams and records are shared with it), from any thread.
#include "Core/Property.h"
#include "Proc/ItemMetadata.h"
#include "Proc/Settings/Settings.h"
#include "Proc/Settings/SettingsEditStream.h"
#include "Transcoder/ModelItem.h"
#include "Transcoder/ModelStreamInfo.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tavrin::Proc {

// Which streams a stream query gives.
enum StreamSelection : int {
    STREAMS_ALL = 0,     // every stream of the source
    STREAMS_OUTPUT = 1,  // the streams that go to the output (the chosen audio tracks)
};

struct SourceDescription {
    std::int64_t duration = 0;  // µs; 0 for still images and when unknown
    std::uint64_t size = 0;     // bytes
    std::string container;      // container id
};

class ModelItemWithStreams : public ModelItem {
public:
    using SP = boost::intrusive_ptr<ModelItemWithStreams>;
    using EditStreams = std::vector<SettingsEditStream::SP>;

    // The video edit streams (one per output video stream); the selection does not change them.
    EditStreams GetEditStreams(int selection) const;
    // The audio edit streams: of every source audio stream, or of the chosen ones only.
    EditStreams GetAudioEditStreams(int selection) const;
    std::vector<ModelStreamInfo> GetVideoStreamsInfo(int selection) const;
    std::vector<ModelStreamInfo> GetAudioStreamsInfo(int selection) const;

    SourceDescription GetSourceDescription() const;
    // A tree holding Conf::IFormatFile::TAG_CONTAINER with the source's container id;
    // none before loading.
    std::optional<Core::Property> GetSourceFormat() const;
    ItemMetadata GetMetadata() const;

    // Item-level records (the cut, soft subtitles), one per class id.
    SettingsPtr GetItemSettings(const std::string& classId) const;
    void SetItemSettings(const SettingsPtr& settings);
    void RemoveItemSettings(const std::string& classId);

protected:
    DataItem& MutableItem() const { return *m_mutable; }
    explicit ModelItemWithStreams(std::shared_ptr<DataItem> item);

private:
    std::shared_ptr<DataItem> m_mutable;
};

// The model item of an item read from a file (or a DVD title); the only kind there is.
class ModelItemFile final : public RefCountImpl<ModelItemWithStreams> {
public:
    explicit ModelItemFile(std::shared_ptr<DataItem> item) : RefCountImpl<ModelItemWithStreams>(std::move(item)) {}
};

}  // namespace Tavrin::Proc
