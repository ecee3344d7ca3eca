/*
 * Converts preset files to and from PresetDocument. Read deserializes the file into a property
 * tree and hands it to FromProperty; Write makes the tree with ToProperty and serializes it.
 * Preset trees are carried as they are, without looking inside them, while the group tags are
 * unpacked into TagInfo.
 */
#include "ClientAPI/Details/PresetDocument.h"

#include "Core/DataStream.h"
#include "Core/IOException.h"
#include "Core/PropertySerializer.h"

#include <filesystem>
#include <system_error>

namespace Tavrin::ClientAPI::Details {

namespace {
const std::string ROOT = "presets";
const std::string KEY_VERSION = "version";
const std::string KEY_GROUPS = "groups";
const std::string KEY_LIST = "list";
const std::string KEY_TAG = "tag";
const std::string KEY_NAME = "name";
}  // namespace

// groups is indexed by the same number, so changing this order moves entries to another group.
const std::array<std::string, PresetDocument::GROUP_COUNT> PresetDocument::GROUP_KEYS = {"device", "format", "images",
                                                                                         "custom"};

PresetDocument PresetDocument::Read(const ioPath& path)
{
    Core::Property root;
    Core::PropertySerializer::Deserialize(root, *Core::DataInputFile::Create(path), true);
    return FromProperty(root);
}

PresetDocument PresetDocument::FromProperty(const Core::Property& root)
{
    // The root name is checked first, so another kind of document is refused before any of its
    // content is taken.
    if (root.GetName() != ROOT)
        TAVRIN_THROW(Core::PropertyException, "Not a preset document: the root is '" + root.GetName() + "'");
    PresetDocument doc;
    if (const Core::Property* groups = root.FindChild(KEY_GROUPS)) {
        for (std::size_t g = 0; g < GROUP_COUNT; ++g) {
            const Core::Property* list = groups->FindChild(GROUP_KEYS[g]);
            // An absent group is allowed and leaves its vector empty.
            if (!list)
                continue;
            for (const Core::Property& entry : *list) {
                TagInfo info{entry[KEY_TAG].GetString(), std::string()};
                // The name is optional and stays empty when absent, whereas the tag is read
                // without such a test.
                if (const Core::Property* name = entry.FindChild(KEY_NAME))
                    info.name = name->GetString();
                doc.groups[g].push_back(std::move(info));
            }
        }
    }
    // A document without a list gives no presets and is not an error.
    if (const Core::Property* list = root.FindChild(KEY_LIST))
        doc.presets.assign(list->begin(), list->end());
    return doc;
}

Core::Property PresetDocument::ToProperty() const
{
    Core::Property root(ROOT);
    root.SetChildT(KEY_VERSION, VERSION);
    // One filled group is enough to write all four keys, the others as empty arrays; with none
    // filled the "groups" node is left out.
    bool anyGroup = false;
    for (const auto& g : groups)
        anyGroup = anyGroup || !g.empty();
    if (anyGroup) {
        Core::Property& groupsNode = root.GetOrAddChild(KEY_GROUPS);
        for (std::size_t g = 0; g < GROUP_COUNT; ++g) {
            Core::Property list(GROUP_KEYS[g], Core::Property::Type::Array);
            for (const TagInfo& info : groups[g]) {
                Core::Property entry;
                entry.SetChildT(KEY_TAG, info.tag);
                entry.SetChildT(KEY_NAME, info.name);
                list.AddChild(std::move(entry));
            }
            groupsNode.SetChild(GROUP_KEYS[g], std::move(list));
        }
    }
    Core::Property list(KEY_LIST, Core::Property::Type::Array);
    // The loop takes a copy because the name is cleared for the array entry, and this const method
    // must leave its presets as they were.
    for (Core::Property preset : presets) {
        preset.SetName(std::string());
        list.AddChild(std::move(preset));
    }
    root.SetChild(KEY_LIST, std::move(list));
    return root;
}

void PresetDocument::Write(const ioPath& path) const
{
    const ioPath folder = path.parent_path();
    // A bare file name such as "a.json" has no parent path, so there is no folder to create.
    if (!folder.empty()) {
        std::error_code ec;
        // The error_code form reports failure without throwing a filesystem_error, so callers get
        // the IOException promised by Write. A folder that already exists is no error.
        std::filesystem::create_directories(folder.native(), ec);
        if (ec)
            TAVRIN_THROW(Core::IOException, "Can not create the folder " + folder.utf8string() + ": " + ec.message());
    }
    auto out = Core::DataOutputFile::Create(path);
    Core::PropertySerializer::Serialize(ToProperty(), *out, true);
    out->Flush();
}

}  // namespace Tavrin::ClientAPI::Details
