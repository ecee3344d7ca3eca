#pragma once
// The display order of presets, read from an order file: a JSON document
// {"order": ["mp4_h264_original", "mp3_192", ...]}. Presets the file names come first, in the
// file's order; the others follow in the order they had.
#include "Conf/IPreset.h"
#include "Core/ioPath.h"

#include <memory>
#include <string>
#include <vector>

namespace Tavrin::ClientAPI {

class PresetOrderer {
public:
    // A missing or unreadable order file is logged and gives an orderer that keeps every order.
    static std::shared_ptr<const PresetOrderer> Create(const ioPath& orderFile);
    static std::shared_ptr<const PresetOrderer> Create(std::vector<std::string> ids);

    const std::vector<std::string>& GetOrder() const { return m_ids; }
    // Stable: presets of equal rank keep their relative order.
    void Sort(std::vector<Conf::IPresetPtr>& presets) const;

    explicit PresetOrderer(std::vector<std::string> ids);

private:
    std::vector<std::string> m_ids;
};

}  // namespace Tavrin::ClientAPI
