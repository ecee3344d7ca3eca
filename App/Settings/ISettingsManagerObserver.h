#pragma once
// Told synchronously, on the writing thread, after a stored value changed. The old
// value is empty when the key had no value before.
#include <optional>
#include <string>
#include <vector>

namespace Tavrin::App {

class ISettingsManagerObserver {
public:
    virtual void SettingChangedBool(const std::string& key, bool value, std::optional<bool> old) = 0;
    virtual void SettingChangedInt(const std::string& key, int value, std::optional<int> old) = 0;
    virtual void SettingChangedString(const std::string& key, const std::string& value, std::optional<std::string> old) = 0;
    virtual void SettingChangedByteArray(const std::string& key, const std::vector<unsigned char>& value,
                                         std::optional<std::vector<unsigned char>> old) = 0;
    virtual void SettingChangedInt64(const std::string& key, long long value, std::optional<long long> old) = 0;
    virtual void SettingChangedDouble(const std::string& key, double value, std::optional<double> old) = 0;
    virtual ~ISettingsManagerObserver() = default;
};

}  // namespace Tavrin::App
