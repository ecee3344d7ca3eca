#pragma once
// The source store behind every settings manager: one INI file, written through at
// once (sync after every change) so values survive a crash and other processes see them.
// Observers hear only of real changes. Safe to call from any thread.
#include "App/Settings/ISettingsManager.h"
#include "Core/PropagateConstPtr.h"

#include <QString>

namespace Tavrin::App {

class IniSettingsStore : public ISettingsManager {
public:
    explicit IniSettingsStore(const QString& filePath);
    ~IniSettingsStore() override;

    // The folder of the stores of one product: <XDG config>/<organization>/<settings id>.
    static QString StoresFolder(const std::string& organization, const std::string& settingsId);

    QString FilePath() const;

    void RegisterObserver(ISettingsManagerObserver* observer) override;
    void UnregisterObserver(ISettingsManagerObserver* observer) override;
    void SetBool(const std::string& key, bool value) override;
    void SetInt(const std::string& key, int value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void SetByteArray(const std::string& key, const std::vector<unsigned char>& value) override;
    void SetInt64(const std::string& key, long long value) override;
    void SetDouble(const std::string& key, double value) override;
    bool GetBool(const std::string& key, bool defaultValue) const override;
    int GetInt(const std::string& key, int defaultValue) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue) const override;
    std::vector<unsigned char> GetByteArray(const std::string& key,
                                            const std::vector<unsigned char>& defaultValue) const override;
    long long GetInt64(const std::string& key, long long defaultValue) const override;
    double GetDouble(const std::string& key, double defaultValue) const override;
    bool Contains(const std::string& key) const override;
    void Remove(const std::string& key) override;
    bool ContainsGroup(const std::string& group) const override;
    std::vector<std::string> GetGroupKeys(const std::string& group) override;
    std::vector<std::string> GetSubgroups(const std::string& group) override;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::App
