#pragma once
// An output preset: an immutable, reference-counted property tree.
//
// Root: KEY_ID, KEY_NAME, optional KEY_BASE_ID (the preset a user preset was made from),
// KEY_FORMAT_NAME, KEY_EXTENSION, KEY_TAGS (array of texts), KEY_USER_PRESET (bool) and the
// format node under IFormatFile::TAG_CONTAINER. The format node holds the container id
// (again under TAG_CONTAINER), IFormatCodec::TAG_GLOBAL_HEADER and the stream array
// KEY_STREAMS. Each stream holds KEY_TYPE_ID (STREAM_TYPE_VIDEO or STREAM_TYPE_AUDIO) and
// its codec node under KEY_FILTER_VIDEO_CODEC or KEY_FILTER_AUDIO_CODEC; a video stream may
// hold its resize node at $$VIDEO_RESIZE$$/$$RESIZE$$ (Proc::IResize).
//
// GetProperty() is the format node, so paths such as "$$STREAMS$$/0/$$VIDEO_RESIZE$$/$$RESIZE$$"
// start from it. Accessors of required parts throw Core::PropertyException when missing.
#include "Core/Property.h"
#include "Core/RefCountable.h"

#include <boost/intrusive_ptr.hpp>

#include <string>
#include <vector>

namespace Tavrin::Conf {

class IPreset : public IRefCountable {
public:
    static inline const std::string KEY_ID = "id";
    static inline const std::string KEY_BASE_ID = "baseId";
    static inline const std::string KEY_NAME = "name";
    static inline const std::string KEY_FORMAT_NAME = "formatName";
    static inline const std::string KEY_EXTENSION = "extension";
    static inline const std::string KEY_TAGS = "tags";
    // Also the data-helper kind of a container: CreateDataHelper(KEY_FORMAT, "mp4").
    static inline const std::string KEY_FORMAT = "format";
    static inline const std::string KEY_STREAMS = "$$STREAMS$$";
    // Joins KEY_STREAMS and a stream type in constraint keys:
    // KEY_STREAMS + INDEX + STREAM_TYPE_AUDIO + SEPARATOR + KEY_FILTER_AUDIO_CODEC + ...
    static inline const std::string INDEX = "/";
    static inline const std::string KEY_TYPE_ID = "typeId";
    static inline const std::string STREAM_TYPE_VIDEO = "video";
    static inline const std::string STREAM_TYPE_AUDIO = "audio";
    // Data-helper kinds of codecs and the codec nodes of streams.
    static inline const std::string KEY_FILTER_VIDEO_CODEC = "$$VIDEO_CODEC$$";
    static inline const std::string KEY_FILTER_AUDIO_CODEC = "$$AUDIO_CODEC$$";
    // The tag of the presets shown by default.
    static inline const std::string KEY_DEFAULT_PRESET = "$$DEFAULT_PRESET$$";
    // Carried (true) by presets the user made.
    static inline const std::string KEY_USER_PRESET = "$$USER_PRESET$$";
    static inline const std::string FORMAT_TAG_PREFIX = "format_";
    static inline const std::string DEVICE_TAG_PREFIX = "device_";

    // Media kinds of GetStreamKind.
    enum StreamKind { STREAM_KIND_OTHER = 0, STREAM_KIND_VIDEO = 1, STREAM_KIND_AUDIO = 2 };

    virtual std::string GetId() const = 0;
    // The id of the preset a user preset was made from; empty when none.
    virtual std::string GetBaseId() const = 0;
    virtual std::string GetName() const = 0;
    // Display name of the format ("MP4"); the container id upper-cased when not given.
    virtual std::string GetFormatName() const = 0;
    virtual std::vector<std::string> GetTags() const = 0;
    // Without dot; the container id when not given.
    virtual std::string GetOutputExtension() const = 0;
    // Whether the root carries the key with a true value, or the key is one of the tags.
    virtual bool HasKey(const std::string& key) const = 0;
    bool IsUserPreset() const { return HasKey(KEY_USER_PRESET); }

    // The whole tree, and the format node (root child IFormatFile::TAG_CONTAINER).
    virtual const Core::Property& GetRoot() const = 0;
    virtual const Core::Property& GetProperty() const = 0;
    // The container id of the format node.
    virtual std::string GetContainer() const = 0;

    virtual std::size_t GetStreamCount() const = 0;
    // Throws Core::PropertyException for a position out of range.
    virtual const Core::Property& GetStream(std::size_t index) const = 0;
    // KEY_TYPE_ID of the stream as text; empty when absent.
    virtual std::string GetStreamTypeName(std::size_t index) const = 0;
    virtual StreamKind GetStreamKind(std::size_t index) const = 0;
};

using IPresetPtr = boost::intrusive_ptr<const IPreset>;

}  // namespace Tavrin::Conf
