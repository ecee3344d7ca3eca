/*
 * Each register call stores a recipe that makes the component, and the returned descriptor adds
 * the types it can be resolved as. Nothing is constructed until a container resolves it, so a
 * component may be registered before its dependencies. Containers built from one builder share the
 * registrations, but each caches its own single instances.
 */
#pragma once
// Collects registrations and builds a Container from them.
//   builder.registerType<Impl>().as<IFoo>().asSelf().singleInstance();
//   builder.registerInstance(std::make_shared<Impl>()).as<IFoo>();
//   builder.registerInstanceFactory([](ComponentContext&) { return std::make_shared<Impl>(); }).as<IFoo>();
#include "App/Hypodermic/Container.h"

#include <type_traits>
#include <utility>

namespace Hypodermic {

namespace Detail {

// Converts to any shared_ptr by resolving it from the container.
struct AutowiredArgument {
    Container* container;
    template <class T>
    operator std::shared_ptr<T>() const
    {
        // T is deduced from the constructor's parameter. An unregistered type gives an empty
        // pointer, so the constructor must expect null.
        return container->resolve<T>();
    }
};

template <class T, std::size_t... Is>
std::shared_ptr<T> Construct(Container& c, std::index_sequence<Is...>)
{
    // The comma expression discards the index and yields one argument per index.
    return std::make_shared<T>(((void)Is, AutowiredArgument{&c})...);
}

template <class T, std::size_t N, std::size_t... Is>
constexpr bool IsConstructibleWith(std::index_sequence<Is...>)
{
    return std::is_constructible_v<T, decltype((void)Is, AutowiredArgument{})...>;
}

// Tries 0, 1, 2 and up to 8 arguments and takes the first count that compiles, so the shortest
// constructor wins. For example, a class with both a default constructor and one taking two
// pointers is built with none injected.
template <class T, std::size_t N = 0>
std::shared_ptr<T> Autowire(Container& c)
{
    if constexpr (IsConstructibleWith<T, N>(std::make_index_sequence<N>{}))
        return Construct<T>(c, std::make_index_sequence<N>{});
    else if constexpr (N < 8)
        return Autowire<T, N + 1>(c);
    else
        static_assert(N < 8, "No constructor whose arguments are all shared pointers");
}

}  // namespace Detail

template <class T>
class RegistrationDescriptor {
public:
    explicit RegistrationDescriptor(std::shared_ptr<Detail::Registration> r) : m_r(std::move(r)) {}

    template <class I>
    RegistrationDescriptor& as()
    {
        static_assert(std::is_base_of_v<I, T> || std::is_same_v<I, T>, "Registered type does not implement I");
        m_r->as[std::type_index(typeid(I))] = [](const std::shared_ptr<void>& p) -> std::shared_ptr<void> {
            return std::static_pointer_cast<I>(std::static_pointer_cast<T>(p));
        };
        return *this;
    }
    RegistrationDescriptor& asSelf() { return as<T>(); }
    RegistrationDescriptor& singleInstance()
    {
        m_r->single = true;
        return *this;
    }

private:
    std::shared_ptr<Detail::Registration> m_r;
};

class ContainerBuilder {
public:
    template <class T>
    RegistrationDescriptor<T> registerType()
    {
        return Add<T>([](Container& c) -> std::shared_ptr<void> { return Detail::Autowire<T>(c); }, false);
    }

    template <class T>
    RegistrationDescriptor<T> registerInstance(const std::shared_ptr<T>& instance)
    {
        // The captured pointer keeps the instance alive as long as the registration.
        return Add<T>([instance](Container&) -> std::shared_ptr<void> { return instance; }, true);
    }

    template <class Factory>
    auto registerInstanceFactory(Factory factory)
    {
        using Ptr = decltype(factory(std::declval<Container&>()));
        using T = typename Ptr::element_type;
        // T comes from the factory's return type, so a factory returning a base pointer can only
        // be registered as that base or its own bases.
        return Add<T>([factory](Container& c) -> std::shared_ptr<void> { return factory(c); }, false);
    }

    std::shared_ptr<Container> build() { return std::make_shared<Container>(m_registrations); }

private:
    template <class T>
    RegistrationDescriptor<T> Add(std::function<std::shared_ptr<void>(Container&)> make, bool single)
    {
        auto r = std::make_shared<Detail::Registration>();
        // The index is unique within the builder; the container uses it as the key for cached
        // instances and for detecting cycles.
        r->id = m_registrations.size();
        r->single = single;
        r->make = std::move(make);
        m_registrations.push_back(r);
        RegistrationDescriptor<T> descriptor(r);
        return descriptor;
    }

    std::vector<std::shared_ptr<Detail::Registration>> m_registrations;
};

}  // namespace Hypodermic
