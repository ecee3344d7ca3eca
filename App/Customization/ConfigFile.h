#pragma once
// A read-only INI file. Keys are "Group/Name"; a bare name is looked up in [General].
#include "Core/Exception.h"
#include "Core/PropagateConstPtr.h"
#include "Core/ioPath.h"

#include <string>
#include <vector>

namespace Tavrin::App {

class ConfigFile {
public:
    TAVRIN_DECLARE_EXCEPTION(OpenFileError, Tavrin::Exception);

    // Throws OpenFileError when the file is missing or unreadable.
    explicit ConfigFile(const ioPath& path);
    ~ConfigFile();

    const ioPath& GetPath() const;
    bool HasKey(const std::string& key) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;
    bool GetBool(const std::string& key, bool defaultValue) const;
    int GetInt(const std::string& key, int defaultValue) const;
    std::vector<std::string> GetKeys(const std::string& group) const;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::App
