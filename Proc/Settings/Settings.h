#pragma once
// Base of every processing-settings record: one effect, filter or item-level setting.
// Records are shared by pointer between an item and its edit streams; a stream keeps the
// very object it was given, so edits in place are seen by every holder. Clone() gives an
// independent deep copy.
#include <memory>
#include <string>

namespace Tavrin::Proc {

class Settings;
using SettingsPtr = std::shared_ptr<Settings>;
using SettingsConstPtr = std::shared_ptr<const Settings>;

class Settings {
public:
    static constexpr const char* CLASS_ID = "$$SETTINGS$$";

    virtual ~Settings() = default;

    virtual std::string GetClassId() const = 0;
    // True when other is a record of the same class with the same values.
    virtual bool IsEqualTo(const Settings& other) const = 0;
    virtual SettingsPtr Clone() const = 0;
    // True when the record changes nothing (for example a rotation by 0).
    virtual bool IsEmpty() const { return false; }

protected:
    Settings() = default;
    Settings(const Settings&) = default;
    Settings& operator=(const Settings&) = default;
};

// Gives a record its class id, copy-based Clone and IsEqualTo over Derived::operator==.
template <class Derived>
class SettingsT : public Settings {
public:
    std::string GetClassId() const override { return Derived::CLASS_ID; }

    bool IsEqualTo(const Settings& other) const override
    {
        const auto* same = dynamic_cast<const Derived*>(&other);
        return same != nullptr && static_cast<const Derived&>(*this) == *same;
    }

    SettingsPtr Clone() const override
    {
        return std::make_shared<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace Tavrin::Proc
