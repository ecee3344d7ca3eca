/*
 * Implements IPreset as a read-only view over its own copy of a property tree. The constructor
 * resolves the id, the format node, the container id and the optional stream list once, throwing
 * if a required one is missing. The getters then return these cached values or look optional texts
 * up in the tree, falling back to the id or the container for an empty name or extension. Stream
 * kinds are derived from each stream's type name.
 */
#include "Conf/Preset.h"

#include "Conf/IFormatFile.h"

#include <cctype>

namespace Tavrin::Conf {

namespace {

// A child that is missing or not a string gives an empty text instead of an error, and that empty
// text triggers the fallbacks in the getters.
std::string TextChild(const Core::Property& p, const std::string& key)
{
    const Core::Property* c = p.FindChild(key);
    return c && c->GetValueType() == Core::Property::ValueType::String ? c->GetString() : std::string();
}

class PresetImpl : public RefCountImpl<IPreset> {
public:
    explicit PresetImpl(const Core::Property& tree) : m_root(tree)
    {
        m_id = m_root[KEY_ID].GetString();
        // The same tag names two levels: the format node under the root, and inside it the child
        // that holds the container id.
        m_format = &m_root[IFormatFile::TAG_CONTAINER];
        m_container = (*m_format)[IFormatFile::TAG_CONTAINER].GetString();
        if (const Core::Property* streams = m_format->FindChild(KEY_STREAMS))
            m_streams = streams;
    }

    // A copied object would keep m_format and m_streams pointing into the other object's tree.
    PresetImpl(const PresetImpl&) = delete;
    PresetImpl& operator=(const PresetImpl&) = delete;

    std::string GetId() const override { return m_id; }
    std::string GetBaseId() const override { return TextChild(m_root, KEY_BASE_ID); }
    std::string GetName() const override
    {
        const std::string name = TextChild(m_root, KEY_NAME);
        return name.empty() ? m_id : name;
    }
    std::string GetFormatName() const override
    {
        std::string name = TextChild(m_root, KEY_FORMAT_NAME);
        // A container id of "mp4" becomes "MP4"; the cast to unsigned char is needed because
        // std::toupper is undefined for negative char values.
        if (name.empty())
            for (char c : m_container)
                name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return name;
    }
    std::vector<std::string> GetTags() const override
    {
        std::vector<std::string> tags;
        if (const Core::Property* list = m_root.FindChild(KEY_TAGS))
            for (const Core::Property& tag : *list)
                if (tag.GetValueType() == Core::Property::ValueType::String)
                    tags.push_back(tag.GetString());
        return tags;
    }
    std::string GetOutputExtension() const override
    {
        const std::string ext = TextChild(m_root, KEY_EXTENSION);
        return ext.empty() ? m_container : ext;
    }
    bool HasKey(const std::string& key) const override
    {
        // A child of the root decides before the tags do: a Bool child answers with its value, so
        // false hides a tag of the same name, and a child of another type counts as present
        // whatever it holds.
        if (const Core::Property* c = m_root.FindChild(key))
            return c->GetValueType() != Core::Property::ValueType::Bool || c->GetBool();
        for (const std::string& tag : GetTags())
            if (tag == key)
                return true;
        return false;
    }
    const Core::Property& GetRoot() const override { return m_root; }
    const Core::Property& GetProperty() const override { return *m_format; }
    std::string GetContainer() const override { return m_container; }
    std::size_t GetStreamCount() const override { return m_streams ? m_streams->GetChildCount() : 0; }
    const Core::Property& GetStream(std::size_t index) const override
    {
        if (!m_streams)
            TAVRIN_THROW(Core::PropertyException, "Preset '" + m_id + "' has no streams");
        return m_streams->GetChild(index);
    }
    std::string GetStreamTypeName(std::size_t index) const override { return TextChild(GetStream(index), KEY_TYPE_ID); }
    StreamKind GetStreamKind(std::size_t index) const override
    {
        const std::string type = GetStreamTypeName(index);
        if (type == STREAM_TYPE_VIDEO)
            return STREAM_KIND_VIDEO;
        if (type == STREAM_TYPE_AUDIO)
            return STREAM_KIND_AUDIO;
        return STREAM_KIND_OTHER;
    }

private:
    // The tree never changes after construction, so the pointers into it stay valid.
    const Core::Property m_root;
    const Core::Property* m_format = nullptr;
    const Core::Property* m_streams = nullptr;
    std::string m_id;
    std::string m_container;
};

}  // namespace

IPresetPtr Preset::Create(const Core::Property& tree)
{
    return IPresetPtr(new PresetImpl(tree));
}

}  // namespace Tavrin::Conf
