/*
 * Keeps per-codec rules on which implementations may be used and answers queries from them. A
 * codec without a rule allows everything; otherwise a disabled name is refused first, and then the
 * allow list, if set, decides. The factories return separate objects, so rules set on one do not
 * affect another.
 */
#include "Proc/PolicyDefault.h"

#include <algorithm>
#include <mutex>

namespace Tavrin::Proc {

namespace {

bool Contains(const std::vector<std::string>& list, const std::string& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

void Erase(std::vector<std::string>& list, const std::string& value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

class Policy : public RefCountImpl<IPolicyEx> {
public:
    bool IsImplementationEnabled(const std::string& codec, const std::string& implementation) const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_rules.find(codec);
        if (it == m_rules.end())
            return true;
        const CodecImplementationRule& rule = it->second;
        if (Contains(rule.disabled, implementation))
            return false;
        // The enabled list is not consulted: it is a record returned by GetRules.
        return !rule.implementations || Contains(*rule.implementations, implementation);
    }

    void SetImplementationEnabled(const std::string& codec, const std::string& implementation, bool enabled) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        CodecImplementationRule& rule = m_rules[codec];
        // Clearing both lists first keeps a name in one of them at most, and only once.
        Erase(rule.enabled, implementation);
        Erase(rule.disabled, implementation);
        if (enabled) {
            rule.enabled.push_back(implementation);
            // With an allow list of a, enabling b makes it a, b; without this b would still be
            // refused.
            if (rule.implementations && !Contains(*rule.implementations, implementation))
                rule.implementations->push_back(implementation);
        } else {
            rule.disabled.push_back(implementation);
        }
    }

    void SetImplementations(const std::string& codec, const std::vector<std::string>& implementations) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Replaces the allow list but keeps the disabled names, which stay refused even if listed.
        // An empty vector refuses everything.
        m_rules[codec].implementations = implementations;
    }

    std::map<std::string, CodecImplementationRule> GetRules() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Copied under the lock, so callers can read it while rules change.
        return m_rules;
    }

private:
    mutable std::mutex m_mutex;
    std::map<std::string, CodecImplementationRule> m_rules;
};

}  // namespace

namespace PolicyDefault {

IPolicyEx::Ptr CreateDecoderPolicy()
{
    return IPolicyEx::Ptr(new Policy);
}

IPolicyEx::Ptr CreateEncoderPolicy()
{
    return IPolicyEx::Ptr(new Policy);
}

IPolicyEx::Ptr CreateMuxerPolicy()
{
    return IPolicyEx::Ptr(new Policy);
}

IPolicyEx::Ptr CreateParserPolicy()
{
    return IPolicyEx::Ptr(new Policy);
}

}  // namespace PolicyDefault

}  // namespace Tavrin::Proc
