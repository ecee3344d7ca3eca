/*
 * Pins down how the application context keeps one shared object per interface type and tells its
 * observers of replacements, and how the extension manager builds on that. Notices arrive while
 * set is still running, so the tests can read the log straight afterwards. What counts as a change
 * is the identity of the object, not its contents, which is why the tests make several objects
 * that behave alike.
 */
#include "App/Context/ApplicationContext.h"
#include "App/Customization/ICustomizationManager.h"
#include "App/Extensions/ExtensionManager.h"
#include "App/Extensions/Extensions.h"
#include "App/Lifetime/LifetimeManager.h"
#include "App/Network/IInternetConnectionChecker.h"
#include "App/Settings/SettingsStoreInterfaces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tavrin::App {
namespace {

// The answers are constant and play no part in the tests; each new instance matters only as a
// distinct object.
struct Checker : IInternetConnectionChecker {
    bool check() override { return true; }
    bool isConnected() override { return true; }
};

// Records every checker change it hears, tagged with its own name.
struct RecordingObserver : ApplicationContextObservers {
    // The log is held by reference so that several observers can write to one list, which makes
    // the order between them visible. It must outlive them.
    RecordingObserver(std::string n, std::vector<std::string>& log) : name(std::move(n)), log(log) {}
    using ApplicationContextObservers::objectChanged;
    // Overriding one overload would hide the others inherited under the same name; the using
    // declaration keeps them visible.
    void objectChanged(const std::shared_ptr<IInternetConnectionChecker>& now,
                       const std::shared_ptr<IInternetConnectionChecker>& before) override
    {
        log.push_back(name);
        lastNew = now;
        lastOld = before;
        // Runs after the notice has been recorded, so whatever it does to the context comes later
        // in the log. Calling an empty std::function would throw, hence the test.
        if (onChange)
            onChange();
    }
    std::string name;
    std::vector<std::string>& log;
    // These are owning pointers, so an observer keeps the last replaced object alive. The test
    // about releasing a replaced manager therefore registers none.
    std::shared_ptr<IInternetConnectionChecker> lastNew, lastOld;
    std::function<void()> onChange;
};

TEST(ApplicationContextTest, ATypeNeverStoredReadsAsEmpty)
{
    ApplicationContext context;
    EXPECT_EQ(context.get<IInternetConnectionChecker>(), nullptr);
}

TEST(ApplicationContextTest, ReplacingTellsEveryObserverOnceInRegistrationOrderWithNewThenOld)
{
    ApplicationContext context;
    std::vector<std::string> log;
    RecordingObserver a("a", log), b("b", log);
    context.RegisterEventHandler(&a);
    context.RegisterEventHandler(&b);
    // The second registration of a must neither add a second notice nor move it behind b. Two
    // changes, from empty to first and from first to second, therefore log a, b, a, b.
    context.RegisterEventHandler(&a);

    auto first = std::make_shared<Checker>();
    auto second = std::make_shared<Checker>();
    context.set<IInternetConnectionChecker>(first);
    context.set<IInternetConnectionChecker>(second);

    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a", "b"}));
    EXPECT_EQ(b.lastNew, second);
    EXPECT_EQ(b.lastOld, first);
    EXPECT_EQ(context.get<IInternetConnectionChecker>(), second);
    // Replacing must overwrite the entry for the type, so one manager remains, not two.
    EXPECT_EQ(context.GetManagers().size(), 1u);
}

TEST(ApplicationContextTest, StoringTheObjectAlreadyHeldOrEmptyOverEmptyTellsNobody)
{
    ApplicationContext context;
    std::vector<std::string> log;
    RecordingObserver a("a", log);
    context.RegisterEventHandler(&a);
    // Of the three calls only the middle one changes anything: empty over empty is silent, the new
    // checker logs one entry, and storing it again is silent, which leaves a log size of 1.
    context.set<IInternetConnectionChecker>(nullptr);
    auto checker = std::make_shared<Checker>();
    context.set<IInternetConnectionChecker>(checker);
    context.set<IInternetConnectionChecker>(checker);
    EXPECT_EQ(log.size(), 1u);
}

TEST(ApplicationContextTest, AnObserverRegisteredDuringANotificationIsFirstToldAtTheNext)
{
    ApplicationContext context;
    std::vector<std::string> log;
    RecordingObserver late("late", log);
    RecordingObserver early("early", log);
    // Registers late while the notice is being delivered. Were it told in the same round, the
    // first log would read early, late. The second change registers it again, yet it is still told
    // only once.
    early.onChange = [&] { context.RegisterEventHandler(&late); };
    context.RegisterEventHandler(&early);
    context.set<IInternetConnectionChecker>(std::make_shared<Checker>());
    EXPECT_EQ(log, std::vector<std::string>{"early"});
    context.set<IInternetConnectionChecker>(std::make_shared<Checker>());
    EXPECT_EQ(log, (std::vector<std::string>{"early", "early", "late"}));
}

TEST(ApplicationContextTest, ReplacedManagerGoesWhenTheLastOutsideCopyGoes)
{
    ApplicationContext context;
    auto first = std::make_shared<Checker>();
    // Watches the object without owning it. After the replacement only the local first keeps it
    // alive, so it must expire on reset; a copy kept by the context would show here.
    std::weak_ptr<Checker> watch = first;
    context.set<IInternetConnectionChecker>(first);
    context.set<IInternetConnectionChecker>(std::make_shared<Checker>());
    EXPECT_FALSE(watch.expired());
    first.reset();
    EXPECT_TRUE(watch.expired());
}

// Settings stores that keep nothing: the extensions only need the objects.
struct NullStore : IProductSettingsManager, IInstallerSettingsManager {
    // One set of overrides serves both settings interfaces, so a single object can be stored as
    // either. Nothing is recorded and no observer is called.
    void RegisterObserver(ISettingsManagerObserver*) override {}
    void UnregisterObserver(ISettingsManagerObserver*) override {}
    void SetBool(const std::string&, bool) override {}
    void SetInt(const std::string&, int) override {}
    void SetString(const std::string&, const std::string&) override {}
    void SetByteArray(const std::string&, const std::vector<unsigned char>&) override {}
    void SetInt64(const std::string&, long long) override {}
    void SetDouble(const std::string&, double) override {}
    // Each getter hands back the caller's default, as for a setting never stored, which agrees
    // with Contains returning false.
    bool GetBool(const std::string&, bool d) const override { return d; }
    int GetInt(const std::string&, int d) const override { return d; }
    std::string GetString(const std::string&, const std::string& d) const override { return d; }
    std::vector<unsigned char> GetByteArray(const std::string&, const std::vector<unsigned char>& d) const override
    {
        return d;
    }
    long long GetInt64(const std::string&, long long d) const override { return d; }
    double GetDouble(const std::string&, double d) const override { return d; }
    bool Contains(const std::string&) const override { return false; }
    void Remove(const std::string&) override {}
    bool ContainsGroup(const std::string&) const override { return false; }
    std::vector<std::string> GetGroupKeys(const std::string&) override { return {}; }
    std::vector<std::string> GetSubgroups(const std::string&) override { return {}; }
};

TEST(ExtensionManagerTest, ExtensionsAreMadeWhenTheirLastManagerArrivesAndMadeAnewOnlyOnReplacement)
{
    ApplicationContext context;
    // Stored before the extension manager exists, so that object has to take account of managers
    // already present. The count is still 0 because the product settings are missing.
    context.set<ILifetimeManager>(std::make_shared<LifetimeManager>());
    ExtensionManager extensions(context);
    EXPECT_EQ(extensions.ExtensionCount(), 0);

    auto product = std::make_shared<NullStore>();
    context.set<IProductSettingsManager>(product);
    EXPECT_EQ(extensions.ExtensionCount(), 2);  // the registry and installer updaters
    EXPECT_EQ(extensions.CreationCount(), 2);

    // Storing the same object is no replacement, so nothing is made again. A different object
    // remakes both extensions, which takes the creation count from 2 to 4.
    context.set<IProductSettingsManager>(product);
    EXPECT_EQ(extensions.CreationCount(), 2);

    context.set<IProductSettingsManager>(std::make_shared<NullStore>());
    EXPECT_EQ(extensions.CreationCount(), 4);

    // Emptying the entry does not remove the extensions: the count stays at 2.
    context.set<IProductSettingsManager>(nullptr);
    EXPECT_EQ(extensions.ExtensionCount(), 2);
}

}  // namespace
}  // namespace Tavrin::App
