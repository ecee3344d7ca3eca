#pragma once
// A persistent key-value store. A Get of a key never set returns the caller's default;
// a Set stores the value for later runs and tells the observers when it changed.
// Keys with "/" address groups.
#include <string>
#include <vector>

namespace Tavrin::App {

class ISettingsManagerObserver;

class ISettingsManager {
public:
    virtual void RegisterObserver(ISettingsManagerObserver* observer) = 0;
    virtual void UnregisterObserver(ISettingsManagerObserver* observer) = 0;
    virtual void SetBool(const std::string& key, bool value) = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void SetByteArray(const std::string& key, const std::vector<unsigned char>& value) = 0;
    virtual void SetInt64(const std::string& key, long long value) = 0;
    virtual void SetDouble(const std::string& key, double value) = 0;
    virtual bool GetBool(const std::string& key, bool defaultValue) const = 0;
    virtual int GetInt(const std::string& key, int defaultValue) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) const = 0;
    virtual std::vector<unsigned char> GetByteArray(const std::string& key,
                                                    const std::vector<unsigned char>& defaultValue) const = 0;
    virtual long long GetInt64(const std::string& key, long long defaultValue) const = 0;
    virtual double GetDouble(const std::string& key, double defaultValue) const = 0;
    virtual bool Contains(const std::string& key) const = 0;
    virtual void Remove(const std::string& key) = 0;
    virtual bool ContainsGroup(const std::string& group) const = 0;
    virtual std::vector<std::string> GetGroupKeys(const std::string& group) = 0;
    virtual std::vector<std::string> GetSubgroups(const std::string& group) = 0;
    virtual ~ISettingsManager() = default;
};

}  // namespace Tavrin::App
