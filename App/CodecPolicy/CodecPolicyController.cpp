/*
 * Translates between a codec policy and comma-separated lists in the settings, one group per
 * codec. Loading calls the policy only for what is stored; saving clears the old lists and then
 * writes the policy's rules. Both directions must agree on which keys may be absent, since for the
 * allowed implementations an absent list and an empty one differ.
 */
#include "App/CodecPolicy/CodecPolicyController.h"

#include "Core/FileUtils.h"

#include <boost/algorithm/string/join.hpp>

#include <glog/logging.h>

namespace Tavrin::App {

namespace {

const std::string kImplementations = "Implementations";
const std::string kEnabled = "Enabled";
const std::string kDisabled = "Disabled";

// Empty pieces are dropped: "a,,b" gives a and b, and a missing key gives an empty list.
std::vector<std::string> ReadList(const ISettingsManager& settings, const std::string& key)
{
    std::vector<std::string> list;
    Core::Utils::SplitString(list, settings.GetString(key, ""), ',');
    std::vector<std::string> names;
    for (const std::string& name : list) {
        if (!name.empty())
            names.push_back(name);
    }
    return names;
}

}  // namespace

void CodecPolicyController::LoadFromSettings(Proc::IPolicyEx& policy, const std::string& prefix,
                                             ISettingsManager& settings)
{
    for (const std::string& codec : settings.GetSubgroups(prefix)) {
        const std::string group = prefix + "/" + codec + "/";
        // An absent key leaves the policy's own list alone, while a present but empty one sets an
        // empty list.
        if (settings.Contains(group + kImplementations))
            policy.SetImplementations(codec, ReadList(settings, group + kImplementations));
        for (const std::string& impl : ReadList(settings, group + kEnabled))
            policy.SetImplementationEnabled(codec, impl, true);
        // Applied after the enabled list, so for a name in both the last call switches it off.
        for (const std::string& impl : ReadList(settings, group + kDisabled))
            policy.SetImplementationEnabled(codec, impl, false);
        VLOG(1) << "Codec policy loaded for " << codec << " under " << prefix;
    }
}

void CodecPolicyController::SaveToSettings(const Proc::IPolicyEx& policy, const std::string& prefix,
                                           ISettingsManager& settings)
{
    // Without this pass, a codec that has lost its rules would keep its stored lists and get them
    // back at the next load.
    for (const std::string& codec : settings.GetSubgroups(prefix)) {
        const std::string group = prefix + "/" + codec + "/";
        settings.Remove(group + kImplementations);
        settings.Remove(group + kEnabled);
        settings.Remove(group + kDisabled);
    }
    for (const auto& [codec, rule] : policy.GetRules()) {
        const std::string group = prefix + "/" + codec + "/";
        // Written even when the list is empty, because LoadFromSettings goes by the key's
        // presence.
        if (rule.implementations)
            settings.SetString(group + kImplementations, boost::algorithm::join(*rule.implementations, ","));
        if (!rule.enabled.empty())
            settings.SetString(group + kEnabled, boost::algorithm::join(rule.enabled, ","));
        if (!rule.disabled.empty())
            settings.SetString(group + kDisabled, boost::algorithm::join(rule.disabled, ","));
    }
}

}  // namespace Tavrin::App
