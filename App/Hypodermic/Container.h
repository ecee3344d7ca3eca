#pragma once
// A small dependency-injection container with Hypodermic's shape. resolve<I>() gives the
// component registered last as I (a fresh one per call, or the container's single
// instance), or an empty pointer when nothing is registered as I. Constructor arguments
// of registered types are resolved from the container (autowiring of shared_ptr parameters).
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <typeindex>
#include <vector>

namespace Hypodermic {

class Container;
using ComponentContext = Container;

namespace Detail {

struct Registration {
    std::size_t id = 0;
    bool single = false;
    std::function<std::shared_ptr<void>(Container&)> make;  // the component, as its own type
    std::map<std::type_index, std::function<std::shared_ptr<void>(const std::shared_ptr<void>&)>> as;
};

}  // namespace Detail

class Container : public std::enable_shared_from_this<Container> {
public:
    explicit Container(std::vector<std::shared_ptr<Detail::Registration>> registrations)
        : m_registrations(std::move(registrations))
    {
    }

    template <class I>
    std::shared_ptr<I> resolve()
    {
        const std::type_index type(typeid(I));
        for (auto it = m_registrations.rbegin(); it != m_registrations.rend(); ++it) {
            const auto cast = (*it)->as.find(type);
            if (cast == (*it)->as.end())
                continue;
            return std::static_pointer_cast<I>(cast->second(Instance(**it)));
        }
        return {};
    }

private:
    std::shared_ptr<void> Instance(const Detail::Registration& registration)
    {
        if (!registration.single)
            return Guarded(registration);
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        auto& cached = m_singles[registration.id];
        if (!cached)
            cached = Guarded(registration);
        return cached;
    }

    std::shared_ptr<void> Guarded(const Detail::Registration& registration)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (m_resolving.count(registration.id))
            throw std::logic_error("Circular dependency in the container");
        m_resolving[registration.id] = true;
        struct Done {
            std::map<std::size_t, bool>& resolving;
            std::size_t id;
            ~Done() { resolving.erase(id); }
        } done{m_resolving, registration.id};
        return registration.make(*this);
    }

    std::vector<std::shared_ptr<Detail::Registration>> m_registrations;
    std::map<std::size_t, std::shared_ptr<void>> m_singles;
    std::map<std::size_t, bool> m_resolving;
    std::recursive_mutex m_mutex;
};

}  // namespace Hypodermic
