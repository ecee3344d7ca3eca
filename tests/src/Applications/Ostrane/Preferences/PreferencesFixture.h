/*
 * Lets the preferences dialog run without the real application around it. DialogWorld owns the
 * fakes; its Services() hands the dialog shared pointers to them, together with callbacks that
 * read and write the world's own fields. A test sets those fields, drives the dialog and reads
 * back what was stored, called or installed. The world must outlive every dialog built from its
 * services, because the callbacks point into it.
 */
#pragma once
// Fakes around the preferences dialog: settings stores that remember what was written, a
// look and feel with a fixed locale list, codec policies and a codec factory whose
// accelerators and codecs a test lays out, and a customization file written per test.
#include "App/Customization/CustomizationManager.h"
#include "App/LookAndFeel/ILookAndFeelManager.h"
#include "App/Settings/ISettingsManager.h"
#include "Core/ioPath.h"
#include "Proc/ICodecFactory.h"
#include "Proc/IPolicyEx.h"
#include "src/Applications/Ostrane/SettingsDialogServices.h"

#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace Tavrin::Test {

// A settings store in a map. The values and the record of touched keys are kept apart, so Forget
// can clear the record without losing what is stored.
class RecordingSettings : public App::ISettingsManager {
public:
    using Value = std::variant<bool, int, std::string, long long, double, std::vector<unsigned char>>;

    // Observers are not kept, so a write notifies nobody.
    void RegisterObserver(App::ISettingsManagerObserver*) override {}
    void UnregisterObserver(App::ISettingsManagerObserver*) override {}
    void SetBool(const std::string& k, bool v) override { Write(k, v); }
    void SetInt(const std::string& k, int v) override { Write(k, v); }
    void SetString(const std::string& k, const std::string& v) override { Write(k, v); }
    void SetByteArray(const std::string& k, const std::vector<unsigned char>& v) override { Write(k, v); }
    void SetInt64(const std::string& k, long long v) override { Write(k, v); }
    void SetDouble(const std::string& k, double v) override { Write(k, v); }
    bool GetBool(const std::string& k, bool d) const override { return Read(k, d); }
    int GetInt(const std::string& k, int d) const override { return Read(k, d); }
    std::string GetString(const std::string& k, const std::string& d) const override { return Read(k, d); }
    std::vector<unsigned char> GetByteArray(const std::string& k, const std::vector<unsigned char>& d) const override
    {
        return Read(k, d);
    }
    long long GetInt64(const std::string& k, long long d) const override { return Read(k, d); }
    double GetDouble(const std::string& k, double d) const override { return Read(k, d); }
    bool Contains(const std::string& k) const override { return values.count(k) != 0; }
    void Remove(const std::string& k) override
    {
        values.erase(k);
        // Recorded even when the key was not stored.
        written.insert(k);
    }
    // rfind with start 0 matches at the beginning of the key or not at all, which makes it a
    // prefix test. The added slash keeps group "a" from matching "ab/x".
    bool ContainsGroup(const std::string& g) const override
    {
        for (const auto& [k, v] : values)
            if (k.rfind(g + "/", 0) == 0)
                return true;
        return false;
    }
    // Returns direct keys only, without the group's name. The search for a further slash starts
    // just behind "g/": for group "a", "a/b" gives "b" while "a/b/c" is left out.
    std::vector<std::string> GetGroupKeys(const std::string& g) override
    {
        std::vector<std::string> keys;
        for (const auto& [k, v] : values)
            if (k.rfind(g + "/", 0) == 0 && k.find('/', g.size() + 1) == std::string::npos)
                keys.push_back(k.substr(g.size() + 1));
        return keys;
    }
    // Returns the next path part of keys that go deeper. For group "a", both "a/b/c" and "a/b/d"
    // give "b"; the set keeps it once and sorts the result. A direct key such as "a/b" has no
    // second slash and adds nothing.
    std::vector<std::string> GetSubgroups(const std::string& g) override
    {
        std::set<std::string> groups;
        for (const auto& [k, v] : values)
            if (k.rfind(g + "/", 0) == 0) {
                const auto slash = k.find('/', g.size() + 1);
                if (slash != std::string::npos)
                    groups.insert(k.substr(g.size() + 1, slash - g.size() - 1));
            }
        return {groups.begin(), groups.end()};
    }

    // Keys written or removed since the last Forget, leaving out those under a prefix.
    std::set<std::string> WrittenOutside(const std::string& prefix) const
    {
        std::set<std::string> keys;
        // An empty prefix would match the start of every key and leave nothing, so it is taken as
        // no filter.
        for (const auto& k : written)
            if (prefix.empty() || k.rfind(prefix, 0) != 0)
                keys.insert(k);
        return keys;
    }
    void Forget() { written.clear(); }

    std::map<std::string, Value> values;
    std::set<std::string> written;

private:
    // T is the setter's own type, so a bool, an int and a long long stay different alternatives in
    // the variant.
    template <class T>
    void Write(const std::string& k, const T& v)
    {
        values[k] = v;
        written.insert(k);
    }
    // Gives the default for a missing key and also for a value stored under another type, since
    // get_if then returns null. After SetInt(k, 1), GetBool(k, false) is false: nothing is
    // converted.
    template <class T>
    T Read(const std::string& k, const T& d) const
    {
        const auto it = values.find(k);
        if (it == values.end())
            return d;
        const T* v = std::get_if<T>(&it->second);
        return v ? *v : d;
    }
};

// Takes over whatever locale and theme it is given, without checking them against the list, so a
// test sees exactly what the dialog applied.
class FakeLookAndFeel : public App::ILookAndFeelManager {
public:
    void ApplyLocaleAndTheme(const std::string& l, const std::string& t) override
    {
        current = l;
        themeName = t;
    }
    const std::string& GetCurrentLocale() const override { return current; }
    std::string GetStyleSheet() const override { return {}; }
    std::list<std::string> GetLocaleList() const override { return locales; }
    const std::string& GetCurrentTheme() const override { return themeName; }
    void RegisterEventHandler(App::ILookAndFeelObserver*) override {}
    void UnregisterEventHandler(App::ILookAndFeelObserver*) override {}

    std::list<std::string> locales{"en_US", "de_DE", "ja_JP"};
    std::string current = "de_DE";
    std::string themeName = "Dark";
};

// Disabled (codec, implementation) pairs, and every setter call in order.
class FakePolicy : public RefCountImpl<Proc::IPolicyEx> {
public:
    struct Call {
        std::string codec, impl;
        bool enabled;
        // Lets a test compare a whole list of calls with one EXPECT_EQ.
        bool operator==(const Call& o) const { return codec == o.codec && impl == o.impl && enabled == o.enabled; }
    };

    // A pair that is not listed counts as enabled, so a new policy has everything switched on.
    bool IsImplementationEnabled(const std::string& codec, const std::string& impl) const override
    {
        return disabled.count({codec, impl}) == 0;
    }
    void SetImplementationEnabled(const std::string& codec, const std::string& impl, bool enabled) override
    {
        // Logged before the set is touched and whether or not anything changes, so a redundant
        // call is still visible in the list even though it leaves the set as it was.
        calls.push_back({codec, impl, enabled});
        if (enabled)
            disabled.erase({codec, impl});
        else
            disabled.insert({codec, impl});
    }
    // Neither stored nor logged.
    void SetImplementations(const std::string&, const std::vector<std::string>&) override {}
    // Groups the disabled pairs by codec: (h264, x), (h264, y) and (hevc, x) give two rules, the
    // first with two names. A codec with nothing disabled has no rule.
    std::map<std::string, Proc::CodecImplementationRule> GetRules() const override
    {
        std::map<std::string, Proc::CodecImplementationRule> rules;
        for (const auto& [codec, impl] : disabled)
            rules[codec].disabled.push_back(impl);
        return rules;
    }

    std::set<std::pair<std::string, std::string>> disabled;
    std::vector<Call> calls;
};

// Devices and codecs are set independently: an accelerator can have codecs while its device is
// absent, and the other way round. The number passed to the two device queries is ignored, and
// both give the same list.
class FakeCodecs : public Proc::ICodecFactory {
public:
    Proc::IVideoStream::SP CreateVideoStream(const Proc::IReaderStream::SP&, const Core::Property&) override
    {
        return {};
    }
    std::vector<std::string> GetDecoderAccelerators(int) const override { return present; }
    std::vector<std::string> GetEncoderAccelerators(int) const override { return present; }
    std::vector<std::string> GetAcceleratedDecoderCodecs(const std::string& a) const override { return Find(decoders, a); }
    std::vector<std::string> GetAcceleratedEncoderCodecs(const std::string& a) const override { return Find(encoders, a); }

    std::vector<std::string> present;  // accelerators whose device is here
    std::map<std::string, std::vector<std::string>> encoders, decoders;

private:
    // An accelerator without an entry gives an empty list, which is how a test makes one
    // unsupported.
    static std::vector<std::string> Find(const std::map<std::string, std::vector<std::string>>& m, const std::string& a)
    {
        const auto it = m.find(a);
        return it == m.end() ? std::vector<std::string>{} : it->second;
    }
};

// A customization file of its own with the feature switches the dialog reads.
struct CustomizationFile {
    bool updatesDisabled = false;
    bool statisticsDisabled = false;
    bool buildIsSE = false;
    int storeType = 0;

    // Writes the switches as they stand at this call; truncating drops what an earlier call wrote
    // to the same file.
    std::shared_ptr<App::CustomizationManager> Create() const
    {
        const QString path = folder.filePath("Custom.ini");
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // The first arg fills %1. The call with three strings then fills the lowest markers left,
        // %2 to %4, in order.
        file.write(QString("[Product]\nStoreType=%1\n[Features]\nIsUpdatesDisabled=%2\nIsStatisticsDisabled=%3\n"
                           "BuildIsSE=%4\n")
                       .arg(storeType)
                       .arg(updatesDisabled ? "true" : "false", statisticsDisabled ? "true" : "false",
                            buildIsSE ? "true" : "false")
                       .toUtf8());
        // Closed before the manager is created, so the buffered text is in the file when it is
        // read.
        file.close();
        return std::make_shared<App::CustomizationManager>(ioPath::from(path));
    }

    // The folder and the file in it are deleted together with this object. A QTemporaryDir cannot
    // be copied, so neither can this struct or the world that holds it.
    QTemporaryDir folder;
};

// Everything the dialog calls, recorded.
struct DialogWorld {
    // Two separate stores, so a test can tell which of them a setting went to.
    std::shared_ptr<RecordingSettings> application = std::make_shared<RecordingSettings>();
    std::shared_ptr<RecordingSettings> product = std::make_shared<RecordingSettings>();
    std::shared_ptr<FakeLookAndFeel> lookAndFeel = std::make_shared<FakeLookAndFeel>();
    CustomizationFile customization;
    boost::intrusive_ptr<FakePolicy> encoder{new FakePolicy};
    boost::intrusive_ptr<FakePolicy> decoder{new FakePolicy};
    std::shared_ptr<FakeCodecs> codecs = std::make_shared<FakeCodecs>();
    long long launches = 10;
    bool agentAtStartup = false;
    bool agentAvailable = true;
    std::vector<std::string> agentCalls;
    std::vector<bool> extendedLogsCalls;
    std::vector<std::string> installs;  // "decoder" / "encoder", in the order installed
    bool h265Accelerated = false;
    std::vector<std::string> mediaFoundation;
    // Set before Services() to leave that policy out of what the dialog gets.
    bool withoutEncoderPolicy = false;
    bool withoutDecoderPolicy = false;

    // The customization file and the choice of policies are settled here, at the call. Values
    // behind callbacks are read each time they are asked for, so a test can change them while the
    // dialog is open.
    SettingsDialogServices Services()
    {
        SettingsDialogServices s;
        s.application = application;
        s.product = product;
        s.customization = customization.Create();
        s.lookAndFeel = lookAndFeel;
        s.url = [](URLKeys key) { return QString("https://example.invalid/%1").arg(static_cast<int>(key)); };
        // Keeps the code visible in the label: de_DE becomes "name of de_DE".
        s.localeName = [](const std::string& code) { return "name of " + code; };
        s.totalLaunchCount = [this] { return launches; };
        s.isAgentAtStartup = [this] { return agentAtStartup; };
        s.isAgentAvailable = [this] { return agentAvailable; };
        s.addAgentToStartup = [this] { agentCalls.push_back("add"); };
        s.removeAgentFromStartup = [this] { agentCalls.push_back("remove"); };
        s.setExtendedLogsEnabled = [this](bool on) { extendedLogsCalls.push_back(on); };
        if (!withoutEncoderPolicy)
            s.encoderPolicy = encoder;
        if (!withoutDecoderPolicy)
            s.decoderPolicy = decoder;
        s.codecs = codecs;
        // The argument is ignored; one flag answers for every name.
        s.isExistAcceleration = [this](const std::string&) { return h265Accelerated; };
        s.mediaFoundationImpls = [this] { return mediaFoundation; };
        // Compares pointers, not contents: swapped policies, or objects other than the world's
        // own, are recorded as "?" and fail the comparison.
        s.installPolicies = [this](Proc::IPolicyEx::Ptr d, Proc::IPolicyEx::Ptr e) {
            installs.push_back(d.get() == decoder.get() ? "decoder" : "?");
            installs.push_back(e.get() == encoder.get() ? "encoder" : "?");
        };
        return s;
    }
};

}  // namespace Tavrin::Test
