/*
 * Puts presets into the order of a list of ids. The file overload of Create collects the string
 * entries and hands them to the list overload; Sort then turns the list into ranks and sorts by
 * them. The list does not change after construction, and an empty one leaves the presets
 * untouched.
 */
#include "ClientAPI/PresetOrderer.h"

#include "Core/DataStream.h"
#include "Core/PropertySerializer.h"

#include <glog/logging.h>

#include <algorithm>
#include <boost/exception/diagnostic_information.hpp>
#include <unordered_map>

namespace Tavrin::ClientAPI {

namespace {
const std::string KEY_ORDER = "order";
}

PresetOrderer::PresetOrderer(std::vector<std::string> ids) : m_ids(std::move(ids)) {}

std::shared_ptr<const PresetOrderer> PresetOrderer::Create(std::vector<std::string> ids)
{
    return std::make_shared<const PresetOrderer>(std::move(ids));
}

std::shared_ptr<const PresetOrderer> PresetOrderer::Create(const ioPath& orderFile)
{
    std::vector<std::string> ids;
    try {
        Core::Property root;
        Core::PropertySerializer::Deserialize(root, *Core::DataInputFile::Create(orderFile), false);
        for (const Core::Property& id : root[KEY_ORDER])
            if (id.GetValueType() == Core::Property::ValueType::String)
                ids.push_back(id.GetString());
    } catch (const std::exception& e) {
        // The presets stay usable in the order of their files.
        LOG(WARNING) << "Can not read the preset order file " << orderFile << ": " << boost::diagnostic_information(e);
        // A failure halfway through may leave some ids collected; dropping them avoids a
        // half-applied order.
        ids.clear();
    }
    return Create(std::move(ids));
}

void PresetOrderer::Sort(std::vector<Conf::IPresetPtr>& presets) const
{
    if (m_ids.empty())
        return;
    std::unordered_map<std::string, std::size_t> rank;
    // emplace keeps the first position of a repeated id: for {a, b, a} a ranks 0 and b ranks 1.
    for (std::size_t i = 0; i < m_ids.size(); ++i)
        rank.emplace(m_ids[i], i);
    // One past the last index, so unlisted and null presets sort behind the listed ones.
    const std::size_t unlisted = m_ids.size();
    auto rankOf = [&](const Conf::IPresetPtr& p) {
        const auto it = p ? rank.find(p->GetId()) : rank.end();
        return it == rank.end() ? unlisted : it->second;
    };
    std::stable_sort(presets.begin(), presets.end(),
                     [&](const Conf::IPresetPtr& a, const Conf::IPresetPtr& b) { return rankOf(a) < rankOf(b); });
}

}  // namespace Tavrin::ClientAPI
