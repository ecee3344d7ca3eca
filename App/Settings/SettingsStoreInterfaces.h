#pragma once
// The stores the program keeps; each is an ISettingsManager reached through its own type.
#include "App/Settings/ISettingsManager.h"

namespace Tavrin::App {

class IApplicationSettingsManager : public virtual ISettingsManager {};
class IProductSettingsManager : public virtual ISettingsManager {};
class IUserSettingsManager : public virtual ISettingsManager {
public:
    static constexpr const char* NAME_USER_SETTINGS = "User";
};
class IMailSettingsManager : public virtual ISettingsManager {
public:
    static constexpr const char* NAME_EMAIL_SETTINGS = "Mail";
};
class IInstallerSettingsManager : public virtual ISettingsManager {};
class IPatentsSettingsManager : public virtual ISettingsManager {
public:
    static constexpr const char* NAME_PATENTS_SETTINGS = "Patents";
};

}  // namespace Tavrin::App
