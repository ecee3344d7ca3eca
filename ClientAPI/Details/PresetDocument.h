#pragma once
// The preset file: a JSON document read and written by Core::PropertySerializer (with root):
//
// {"presets": {
//    "version": 1,
//    "groups": {"device": [{"tag": "device_phones", "name": "Phones"}, ...],
//               "format": [...], "images": [...], "custom": [...]},
//    "list": [ <preset tree as Conf/IPreset.h describes it>, ... ]}}
//
// "groups" is optional (user files have none). Names are English; they are translated at
// display time.
#include "Core/Property.h"
#include "Core/ioPath.h"

#include <array>
#include <string>
#include <vector>

namespace Tavrin::ClientAPI::Details {

struct TagInfo {
    std::string tag;
    std::string name;

    friend bool operator==(const TagInfo& a, const TagInfo& b) { return a.tag == b.tag && a.name == b.name; }
};

struct PresetDocument {
    static constexpr int VERSION = 1;
    static constexpr std::size_t GROUP_COUNT = 4;
    // Keys of the groups, in the order of PresetStorage::PresetGroup.
    static const std::array<std::string, GROUP_COUNT> GROUP_KEYS;

    std::array<std::vector<TagInfo>, GROUP_COUNT> groups;
    std::vector<Core::Property> presets;  // one tree per preset, in file order

    // Throws Core::IOException when the file cannot be opened or read, Core::PropertyException
    // when it is not a preset document.
    static PresetDocument Read(const ioPath& path);
    static PresetDocument FromProperty(const Core::Property& root);
    Core::Property ToProperty() const;
    // Throws Core::IOException.
    void Write(const ioPath& path) const;
};

}  // namespace Tavrin::ClientAPI::Details
