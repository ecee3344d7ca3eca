/*
 * Exercises the dependency container with a service that needs a clock. Registrations go to a
 * builder, build() yields a container, and the pointers that resolve() returns are compared to
 * tell shared instances from new ones.
 */
#include "App/Hypodermic/ContainerBuilder.h"

#include <gtest/gtest.h>

namespace {

struct IClock {
    virtual ~IClock() = default;
};
struct Clock : IClock {};
struct IService {
    virtual ~IService() = default;
    virtual std::shared_ptr<IClock> GetClock() const = 0;
};
struct Service : IService {
    explicit Service(const std::shared_ptr<IClock>& clock) : clock(clock) {}
    std::shared_ptr<IClock> GetClock() const override { return clock; }
    std::shared_ptr<IClock> clock;
};

TEST(ContainerTest, AutowiresConstructorArgumentsAndKeepsSingleInstancesPerContainer)
{
    Hypodermic::ContainerBuilder builder;
    builder.registerType<Clock>().as<IClock>().singleInstance();
    builder.registerType<Service>().as<IService>().asSelf();
    auto container = builder.build();

    auto a = container->resolve<IService>();
    auto b = container->resolve<IService>();
    ASSERT_TRUE(a && b);
    // Service was registered without singleInstance(), so each resolve builds another one, yet
    // both receive the one shared Clock.
    EXPECT_NE(a, b);
    EXPECT_EQ(a->GetClock(), b->GetClock());
    EXPECT_NE(container->resolve<Service>(), nullptr);
    // A second build() from the same builder gives a container with its own clock.
    EXPECT_EQ(builder.build()->resolve<IClock>() == container->resolve<IClock>(), false);
}

TEST(ContainerTest, InstancesAndFactoriesAndUnregisteredTypes)
{
    auto clock = std::make_shared<Clock>();
    int calls = 0;
    Hypodermic::ContainerBuilder builder;
    builder.registerInstance(clock).as<IClock>();
    builder.registerInstanceFactory([&](Hypodermic::ComponentContext& c) {
        ++calls;
        return std::make_shared<Service>(c.resolve<IClock>());
    }).as<IService>();
    auto container = builder.build();
    EXPECT_EQ(container->resolve<IClock>(), clock);
    EXPECT_EQ(container->resolve<IService>()->GetClock(), clock);
    // The result is not needed: this second resolve brings the factory's call count to 2.
    container->resolve<IService>();
    EXPECT_EQ(calls, 2);
    // Only the interface was registered, so asking for the concrete type gives null, not an
    // exception.
    EXPECT_EQ(container->resolve<Service>(), nullptr);
}

}  // namespace
