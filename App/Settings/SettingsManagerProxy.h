/*
 * Implements the ISettingsManager operations as calls on another store, so that a concrete store
 * only has to choose its source. The calls pass through Source(), which hands out a shared pointer
 * or throws. A derived class sets m_source, normally in its constructor, before the object is
 * used.
 */
#pragma once
// Base of every concrete store: forwards each operation to the source store that
// really keeps the values. Without a source every operation throws
// std::logic_error "Not initialized source manager".
#include "App/Settings/ISettingsManager.h"

#include <memory>
#include <stdexcept>

namespace Tavrin::App {

template <class I>
class SettingsManagerProxy : public virtual I {
public:
    // The proxy keeps no observer list. An observer sits on the source, hears of changes made
    // through other holders of that source, and has to be unregistered even if the proxy goes away
    // first.
    void RegisterObserver(ISettingsManagerObserver* o) override { Source()->RegisterObserver(o); }
    void UnregisterObserver(ISettingsManagerObserver* o) override { Source()->UnregisterObserver(o); }
    void SetBool(const std::string& k, bool v) override { Source()->SetBool(k, v); }
    void SetInt(const std::string& k, int v) override { Source()->SetInt(k, v); }
    void SetString(const std::string& k, const std::string& v) override { Source()->SetString(k, v); }
    void SetByteArray(const std::string& k, const std::vector<unsigned char>& v) override { Source()->SetByteArray(k, v); }
    void SetInt64(const std::string& k, long long v) override { Source()->SetInt64(k, v); }
    void SetDouble(const std::string& k, double v) override { Source()->SetDouble(k, v); }
    bool GetBool(const std::string& k, bool d) const override { return Source()->GetBool(k, d); }
    int GetInt(const std::string& k, int d) const override { return Source()->GetInt(k, d); }
    std::string GetString(const std::string& k, const std::string& d) const override { return Source()->GetString(k, d); }
    std::vector<unsigned char> GetByteArray(const std::string& k, const std::vector<unsigned char>& d) const override
    {
        return Source()->GetByteArray(k, d);
    }
    long long GetInt64(const std::string& k, long long d) const override { return Source()->GetInt64(k, d); }
    double GetDouble(const std::string& k, double d) const override { return Source()->GetDouble(k, d); }
    bool Contains(const std::string& k) const override { return Source()->Contains(k); }
    void Remove(const std::string& k) override { Source()->Remove(k); }
    bool ContainsGroup(const std::string& g) const override { return Source()->ContainsGroup(g); }
    std::vector<std::string> GetGroupKeys(const std::string& g) override { return Source()->GetGroupKeys(g); }
    std::vector<std::string> GetSubgroups(const std::string& g) override { return Source()->GetSubgroups(g); }

protected:
    // The copy keeps the source alive for the whole forwarded call.
    std::shared_ptr<ISettingsManager> Source() const
    {
        std::shared_ptr<ISettingsManager> source = m_source;
        // Tests the local copy, so the pointer checked is the very one returned.
        if (!source)
            throw std::logic_error("Not initialized source manager");
        return source;
    }

    // Read without a lock, so it must be set before other threads use the object.
    std::shared_ptr<ISettingsManager> m_source;
};

}  // namespace Tavrin::App
