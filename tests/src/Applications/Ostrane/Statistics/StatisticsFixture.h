/*
 * Runs a real statistics hub on in-memory doubles and reads back what it recorded. The constructor
 * writes a small ini file and builds the customization and the recorder from it; Services()
 * bundles these with the settings and the session tracker, and MakeHub() passes the bundle to the
 * hub. The hub's events land in a file with one JSON object per line, which the reading helpers
 * parse afresh on each call. A test must change members such as m_customization, m_recorder or
 * m_runledger's list before it makes the hub, because the bundle is filled at that moment.
 */
#pragma once
// A statistics hub over the local event recorder in a temporary folder, with settings,
// customization and session tracker of the test's own; the events are read back from the file.
#include "App/Customization/CustomizationManager.h"
#include "App/LaunchType/ILaunchTypeProcessor.h"
#include "App/Settings/ISettingsManager.h"
#include "App/Settings/ISettingsManagerObserver.h"
#include "App/Tracking/LocalEventRecorder.h"
#include "Core/ScopedFunctionCall.h"
#include "Tracking/Runledger/IRunledger.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/IDataItemSource.h"
#include "src/Applications/Ostrane/Statistics/StatisticsHandler.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Tavrin::Test {

// Tells its observers of bool, int and string writes, with the old value.
class MapSettings : public App::ISettingsManager {
public:
    void RegisterObserver(App::ISettingsManagerObserver* o) override { observers.push_back(o); }
    // Removes every entry of this observer, so one registered twice is gone after a single call.
    // An unknown observer changes nothing.
    void UnregisterObserver(App::ISettingsManagerObserver* o) override { observers.erase(std::remove(observers.begin(), observers.end(), o), observers.end()); }
    void SetBool(const std::string& k, bool v) override
    {
        // Read before the write below, or the observers would be told the new value as the old
        // one. A key written for the first time has no old value, so nullopt is passed.
        const std::optional<bool> old = values.count(k) ? std::optional<bool>(values[k] != 0) : std::nullopt;
        values[k] = v ? 1 : 0;
        // Loops over a copy of the list, because an observer may register or unregister during the
        // call and that would invalidate the iterators.
        for (auto* o : std::vector<App::ISettingsManagerObserver*>(observers))
            o->SettingChangedBool(k, v, old);
    }
    void SetInt(const std::string& k, int v) override
    {
        // Numbers and booleans share one map, so an int of 5 written here reads back as true
        // through GetBool, and a stored true reads as 1 through GetInt.
        const std::optional<int> old = values.count(k) ? std::optional<int>(int(values[k])) : std::nullopt;
        values[k] = v;
        for (auto* o : std::vector<App::ISettingsManagerObserver*>(observers))
            o->SettingChangedInt(k, v, old);
    }
    void SetString(const std::string& k, const std::string& v) override
    {
        // Text lives in a map of its own, so the same key can hold a number and a text side by
        // side without either replacing the other.
        const std::optional<std::string> old = strings.count(k) ? std::optional<std::string>(strings[k]) : std::nullopt;
        strings[k] = v;
        for (auto* o : std::vector<App::ISettingsManagerObserver*>(observers))
            o->SettingChangedString(k, v, old);
    }
    // Byte arrays are dropped, and GetByteArray returns the caller's default even after a write.
    void SetByteArray(const std::string&, const std::vector<unsigned char>&) override {}
    // Stores without telling the observers, as SetDouble does. A test that relies on a
    // notification needs one of the three setters above.
    void SetInt64(const std::string& k, long long v) override { values[k] = v; }
    // The shared map holds whole numbers, so the fraction is cut off: 1.9 reads back as 1.0.
    void SetDouble(const std::string& k, double v) override { values[k] = static_cast<long long>(v); }
    bool GetBool(const std::string& k, bool d) const override { return values.count(k) ? values.at(k) != 0 : d; }
    int GetInt(const std::string& k, int d) const override { return values.count(k) ? static_cast<int>(values.at(k)) : d; }
    std::string GetString(const std::string& k, const std::string& d) const override
    {
        return strings.count(k) ? strings.at(k) : d;
    }
    std::vector<unsigned char> GetByteArray(const std::string&, const std::vector<unsigned char>& d) const override { return d; }
    long long GetInt64(const std::string& k, long long d) const override { return values.count(k) ? values.at(k) : d; }
    double GetDouble(const std::string& k, double d) const override { return values.count(k) ? double(values.at(k)) : d; }
    bool Contains(const std::string& k) const override { return values.count(k) || strings.count(k); }
    // Clears the key from both maps, in line with Contains, which looks in both. The observers are
    // not told.
    void Remove(const std::string& k) override { values.erase(k), strings.erase(k); }
    bool ContainsGroup(const std::string&) const override { return false; }
    std::vector<std::string> GetGroupKeys(const std::string&) override { return {}; }
    std::vector<std::string> GetSubgroups(const std::string&) override { return {}; }

    std::map<std::string, long long> values;
    std::map<std::string, std::string> strings;
    std::vector<App::ISettingsManagerObserver*> observers;
};

class FakeRunledger : public ::Tracking::IRunledger {
public:
    // Follows the list of bad sessions, so a test has to fill just that list and the two answers
    // cannot disagree.
    bool HasUnreportedSessions() const override { return !bad.empty(); }
    void ClearHistory() override {}
    void StopSession() override {}
    void InterruptSession(unsigned long long) override {}
    // A fixed id, which lets the tests tell events of the running session from those of a crashed
    // one.
    std::string SessionId() const override { return "current-session"; }
    std::deque<std::string> BadSessionsList() const override { return bad; }
    std::deque<std::string> InterruptedSessions() const override { return {}; }
    // Entering and leaving the guarded area both do nothing, so code that uses the guard runs as
    // usual and leaves no trace.
    Core::ScopedFunctionCall CreateDangerAreaGuard(const DangerArea&) override { return Core::ScopedFunctionCall([] {}, [] {}); }
    std::deque<DangerArea> FailedDangerAreas(const std::string&) const override { return {}; }

    std::deque<std::string> bad;
};

class FixedLaunchType : public App::ILaunchTypeProcessor {
public:
    explicit FixedLaunchType(LaunchType type) : type(type) {}
    LaunchType GetLaunchType() const override { return type; }
    LaunchType type;
};

class ItemList : public IDataItemSource {
public:
    // Compares the uids one by one and returns a null pointer for an unknown uid. A test has to
    // add its item to the list before it asks the hub to track that uid.
    std::shared_ptr<DataItem> GetItemByUid(std::uint32_t uid) const override
    {
        for (const auto& item : items)
            if (item->GetUid() == uid)
                return item;
        return nullptr;
    }
    std::vector<std::shared_ptr<DataItem>> items;
};

struct Event {
    std::string name;
    std::map<std::string, std::string> params;
    // Makes a key that was not sent differ from one sent with an empty value: the first gives
    // "<absent>", the second an empty string. It also keeps a missing key from throwing.
    std::string Param(const std::string& key) const { return params.count(key) ? params.at(key) : "<absent>"; }
};

inline std::vector<Event> ReadEvents(const QString& path)
{
    std::vector<Event> events;
    QFile file(path);
    // A file that is not there counts as no events, so a test that expects nothing to be recorded
    // gets an empty list and not a failure.
    if (!file.open(QIODevice::ReadOnly))
        return events;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        QJsonParseError error{};
        const QJsonObject object = QJsonDocument::fromJson(line, &error).object();
        // A broken line marks the test as failed but reading goes on, and the line then adds an
        // event with an empty name.
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        Event event{object.value("event").toString().toStdString(), {}};
        const QJsonObject params = object.value("params").toObject();
        // Expects the values to be JSON strings. A bare number would come out as an empty string,
        // since QJsonValue::toString does not convert.
        for (auto it = params.begin(); it != params.end(); ++it)
            event.params[it.key().toStdString()] = it.value().toString().toStdString();
        events.push_back(event);
    }
    return events;
}

class StatisticsFixture : public ::testing::Test {
protected:
    StatisticsFixture()
    {
        QFile ini(m_dir.filePath("custom.ini"));
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Product]\nModuleName=TestModule\nTrackerInitializerString=INIT;\n[Features]\nIsStatisticsDisabled=false\n"
                  "[General]\nBUILD_VERSION=7.7\n");
        // Closing flushes the text to disk, and that has to happen before the customization
        // manager reads the file on the next line.
        ini.close();
        m_customization = std::make_shared<App::CustomizationManager>(ioPath::from(m_dir.filePath("custom.ini")));
        m_recorder = std::make_shared<Tracking::LocalEventRecorder>(EventFile());
    }

    QString EventFile() const { return m_dir.filePath("state/usage-events.jsonl"); }
    std::vector<Event> Events() const { return ReadEvents(EventFile()); }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Event& e : Events())
            names.push_back(e.name);
        return names;
    }
    // The result points into a static list that the next call refills, so it is valid until Find
    // is called again, whatever name that call asks for. Null means that no such event was
    // recorded; with several of the name, the first one is returned.
    const Event* Find(const std::string& name) const
    {
        static std::vector<Event> last;
        last = Events();
        for (const Event& e : last)
            if (e.name == name)
                return &e;
        return nullptr;
    }

    // Copies the members as they are now, so a later change to a member pointer does not reach a
    // hub already built. Locale, hardware id and monitor size are fixed to keep the events the
    // same on every machine.
    StatisticsHandler::Services Services()
    {
        StatisticsHandler::Services s;
        s.customization = m_customization;
        s.applicationSettings = m_application;
        s.productSettings = m_product;
        s.tracker = m_recorder;
        s.runledger = m_runledger;
        s.locale = [] { return std::string("en"); };
        s.hardwareId = [] { return QString("hashed-id"); };
        s.mainMonitorSize = [] { return QSize(1920, 1080); };
        return s;
    }

    std::unique_ptr<StatisticsHandler> MakeHub(App::ILaunchTypeProcessor::LaunchType type = App::ILaunchTypeProcessor::Regular)
    {
        return std::make_unique<StatisticsHandler>(m_items, ioPath(), std::make_shared<FixedLaunchType>(type), Services());
    }

    // Declared first and so destroyed last: the folder is removed after the recorder that writes
    // into it is gone.
    QTemporaryDir m_dir;
    std::shared_ptr<App::CustomizationManager> m_customization;
    std::shared_ptr<MapSettings> m_application = std::make_shared<MapSettings>();
    std::shared_ptr<MapSettings> m_product = std::make_shared<MapSettings>();
    std::shared_ptr<FakeRunledger> m_runledger = std::make_shared<FakeRunledger>();
    std::shared_ptr<Tracking::LocalEventRecorder> m_recorder;
    ItemList m_items;
};

}  // namespace Tavrin::Test
