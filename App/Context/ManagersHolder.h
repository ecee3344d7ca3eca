#pragma once
// An ordered list of type-erased shared managers, at most one per interface type.
// Types match by type-name pointer or else by name text, so entries made in another
// library still match. Not locked: used on the GUI thread.
#include <cstring>
#include <memory>
#include <typeinfo>
#include <vector>

namespace Tavrin::App {

class ManagersHolder {
public:
    template <class I>
    std::shared_ptr<I> get() const
    {
        for (const Entry& e : m_entries) {
            if (Matches<I>(e))
                return std::static_pointer_cast<I>(e.object);
        }
        return {};
    }

    // Appends an entry unless one of this type exists.
    template <class I>
    void add(const std::shared_ptr<I>& object)
    {
        for (const Entry& e : m_entries) {
            if (Matches<I>(e))
                return;
        }
        m_entries.push_back(Entry{&typeid(std::shared_ptr<I>), object});
    }

    // Removes the first entry of this type.
    template <class I>
    void remove()
    {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (Matches<I>(*it)) {
                m_entries.erase(it);
                return;
            }
        }
    }

    std::size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        const std::type_info* type;
        std::shared_ptr<void> object;
    };

    template <class I>
    static bool Matches(const Entry& e)
    {
        const std::type_info& wanted = typeid(std::shared_ptr<I>);
        return e.type->name() == wanted.name() || std::strcmp(e.type->name(), wanted.name()) == 0;
    }

    std::vector<Entry> m_entries;
};

}  // namespace Tavrin::App
