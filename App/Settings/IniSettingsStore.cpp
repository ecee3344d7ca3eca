/*
 * Reads and writes typed settings in one INI file through QSettings, syncing around the work so
 * that changes by other processes are picked up and its own are written out. The typed getters and
 * setters pass through the templates Impl::Get and Impl::Set, where FromVariant and ToVariant
 * convert to and from QVariant. One mutex guards lookups, changes and the current group of the
 * shared QSettings object. Observers are called once that mutex is released, on the thread that
 * called the setter.
 */
#include "App/Settings/IniSettingsStore.h"

#include "App/Settings/ISettingsManagerObserver.h"
#include "Core/EventHandlerList.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <glog/logging.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tavrin::App {

namespace {

QString ToQ(const std::string& s) { return QString::fromStdString(s); }

// The size is narrowed to int, so the vector must stay below 2^31 bytes. An empty vector gives an
// empty array.
QByteArray ToBytes(const std::vector<unsigned char>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<int>(v.size()));
}

std::vector<unsigned char> FromBytes(const QByteArray& b)
{
    return std::vector<unsigned char>(b.begin(), b.end());
}

// Has no general definition, so a type without a specialization fails to link. Text that does not
// parse converts to zero: an entry "abc" read as an int gives 0, not the caller's default, since
// Get falls back only when the key is absent.
template <class T>
T FromVariant(const QVariant& v);
template <>
bool FromVariant<bool>(const QVariant& v) { return v.toBool(); }
template <>
int FromVariant<int>(const QVariant& v) { return v.toInt(); }
template <>
std::string FromVariant<std::string>(const QVariant& v) { return v.toString().toStdString(); }
template <>
std::vector<unsigned char> FromVariant<std::vector<unsigned char>>(const QVariant& v) { return FromBytes(v.toByteArray()); }
template <>
long long FromVariant<long long>(const QVariant& v) { return v.toLongLong(); }
template <>
double FromVariant<double>(const QVariant& v) { return v.toDouble(); }

// Pass the exact stored type: a raw const char* would pick this bool overload ahead of the
// std::string one.
QVariant ToVariant(bool v) { return v; }
QVariant ToVariant(int v) { return v; }
QVariant ToVariant(const std::string& v) { return ToQ(v); }
QVariant ToVariant(const std::vector<unsigned char>& v) { return ToBytes(v); }
QVariant ToVariant(long long v) { return static_cast<qlonglong>(v); }
QVariant ToVariant(double v) { return v; }

// The file holds the user's folders and identifiers: only its owner reads it. Made before
// the first write, since a rewrite keeps the permissions of the file it replaces. A folder
// made for it is the owner's only too.
void MakePrivate(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder)) {
            LOG(WARNING) << "Cannot create the settings folder " << folder.toStdString();
            return;
        }
        // Only the innermost folder is closed; parents that mkpath made on the way keep their
        // default mode.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray name = QFile::encodeName(path);
    // There is no O_TRUNC, so existing settings stay intact.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        LOG(WARNING) << "Cannot open the settings file " << path.toStdString() << ": " << std::strerror(errno);
        return;
    }
    // The mode given to open counts only for a file it creates. This narrows one that was already
    // there, for example from 0644 to 0600.
    if (::fchmod(fd, 0600) != 0)
        LOG(WARNING) << "Cannot make the settings file private: " << path.toStdString();
    ::close(fd);
}

}  // namespace

struct IniSettingsStore::Impl {
    // The comma operator runs MakePrivate before QSettings gets the path. When MakePrivate fails
    // it only logs, and the store is still constructed.
    explicit Impl(const QString& path) : settings((MakePrivate(path), path), QSettings::IniFormat) {}

    // The last sync's status, logged once per kind: a file that was damaged when read is still
    // written (without what could not be read), which is no write error.
    void CheckStatusLocked()
    {
        // Call with the mutex held: this reads settings and changes damageLogged.
        const QSettings::Status status = settings.status();
        if (status == QSettings::FormatError && !damageLogged) {
            damageLogged = true;
            LOG(WARNING) << "The settings file " << settings.fileName().toStdString()
                         << " was damaged; the settings it could not read are lost";
        }
        // A format error tells of the reading and hides whether writing works, so the file's own
        // permission is asked instead.
        const bool cannotWrite = status == QSettings::AccessError
            || (status == QSettings::FormatError && !QFileInfo(settings.fileName()).isWritable());
        if (cannotWrite)
            LOG(WARNING) << "Cannot write settings file " << settings.fileName().toStdString();
    }

    // The default is returned, not stored, so the key stays absent after the call.
    template <class T>
    T Get(const std::string& key, const T& defaultValue) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        settings.sync();
        const QString k = ToQ(key);
        if (!settings.contains(k))
            return defaultValue;
        return FromVariant<T>(settings.value(k));
    }

    // T is the stored type and notify the observer method taking that type. With 5 stored, setting
    // 5 returns without a write or a call; setting 7 writes it and reports 7 with old value 5. A
    // first write reports an empty old value.
    template <class T, class Method>
    void Set(const std::string& key, const T& value, Method notify)
    {
        std::optional<T> old;
        {
            std::lock_guard<std::mutex> lock(mutex);
            settings.sync();
            const QString k = ToQ(key);
            if (settings.contains(k)) {
                old = FromVariant<T>(settings.value(k));
                // A NaN is not equal to itself, so setting one writes and notifies even when NaN
                // is stored.
                if (*old == value)
                    return;
            }
            settings.setValue(k, ToVariant(value));
            settings.sync();
            CheckStatusLocked();
        }
        // Runs outside the lock, so an observer can read or write this store without deadlocking
        // on the non-recursive mutex. Two threads setting at once may therefore have their
        // notifications arrive in another order than their writes.
        observers.Execute(notify, key, value, old);
    }

    // Mutable like settings, because const reads also lock, sync and, in ContainsGroup, switch the
    // group.
    mutable std::mutex mutex;
    mutable QSettings settings;
    bool damageLogged = false;
    Core::EventHandlerList<ISettingsManagerObserver> observers;
};

IniSettingsStore::IniSettingsStore(const QString& filePath) : m_impl(MakePropagateConst<Impl>(filePath)) {}
// Defined here because Impl is incomplete in the header.
IniSettingsStore::~IniSettingsStore() = default;

// Only builds the path and creates nothing. With the base /home/u/.config, "Org" and "Edit" give
// /home/u/.config/Org/Edit.
QString IniSettingsStore::StoresFolder(const std::string& organization, const std::string& settingsId)
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(ToQ(organization) + "/" + ToQ(settingsId));
}

QString IniSettingsStore::FilePath() const { return m_impl->settings.fileName(); }

void IniSettingsStore::RegisterObserver(ISettingsManagerObserver* observer) { m_impl->observers.Add(observer); }
void IniSettingsStore::UnregisterObserver(ISettingsManagerObserver* observer) { m_impl->observers.Remove(observer); }

// In each setter the type of value fixes T and the ToVariant overload, so the observer method
// named must take that same type.
void IniSettingsStore::SetBool(const std::string& key, bool value)
{
    m_impl->Set(key, value, &ISettingsManagerObserver::SettingChangedBool);
}
void IniSettingsStore::SetInt(const std::string& key, int value)
{
    m_impl->Set(key, value, &ISettingsManagerObserver::SettingChangedInt);
}
void IniSettingsStore::SetString(const std::string& key, const std::string& value)
{
    m_impl->Set(key, value, &ISettingsManagerObserver::SettingChangedString);
}
void IniSettingsStore::SetByteArray(const std::string& key, const std::vector<unsigned char>& value)
{
    m_impl->Set(key, value, &ISettingsManagerObserver::SettingChangedByteArray);
}
void IniSettingsStore::SetInt64(const std::string& key, long long value)
{
    m_impl->Set(key, value, &ISettingsManagerObserver::SettingChangedInt64);
}
void IniSettingsStore::SetDouble(const std::string& key, double value)
{
    m_impl->Set(key, value, &ISettingsManagerObserver::SettingChangedDouble);
}

// The type of d selects the FromVariant specialization used for the stored value.
bool IniSettingsStore::GetBool(const std::string& key, bool d) const { return m_impl->Get(key, d); }
int IniSettingsStore::GetInt(const std::string& key, int d) const { return m_impl->Get(key, d); }
std::string IniSettingsStore::GetString(const std::string& key, const std::string& d) const { return m_impl->Get(key, d); }
std::vector<unsigned char> IniSettingsStore::GetByteArray(const std::string& key, const std::vector<unsigned char>& d) const
{
    return m_impl->Get(key, d);
}
long long IniSettingsStore::GetInt64(const std::string& key, long long d) const { return m_impl->Get(key, d); }
double IniSettingsStore::GetDouble(const std::string& key, double d) const { return m_impl->Get(key, d); }

bool IniSettingsStore::Contains(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->settings.sync();
    return m_impl->settings.contains(ToQ(key));
}

// QSettings removes the keys below the given one too: removing "view" also drops "view/zoom", and
// an empty key clears everything. Observers are not called.
void IniSettingsStore::Remove(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->settings.remove(ToQ(key));
    m_impl->settings.sync();
}

// Nested keys count. With only "a/b/c" stored, "a" is a group here, while GetGroupKeys("a") is
// empty and GetSubgroups("a") gives "b".
bool IniSettingsStore::ContainsGroup(const std::string& group) const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->settings.sync();
    m_impl->settings.beginGroup(ToQ(group));
    const bool any = !m_impl->settings.allKeys().isEmpty();
    // The group is state of the shared QSettings object. Left open, it would prefix the keys of
    // every later call.
    m_impl->settings.endGroup();
    return any;
}

// Returns names relative to the group, and only those directly in it: "a/x" is listed as "x" for
// group "a".
std::vector<std::string> IniSettingsStore::GetGroupKeys(const std::string& group)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->settings.sync();
    m_impl->settings.beginGroup(ToQ(group));
    std::vector<std::string> keys;
    for (const QString& k : m_impl->settings.childKeys())
        keys.push_back(k.toStdString());
    m_impl->settings.endGroup();
    return keys;
}

// Lists only the next level down, by relative name; an unknown group gives an empty list.
std::vector<std::string> IniSettingsStore::GetSubgroups(const std::string& group)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->settings.sync();
    m_impl->settings.beginGroup(ToQ(group));
    std::vector<std::string> groups;
    for (const QString& g : m_impl->settings.childGroups())
        groups.push_back(g.toStdString());
    m_impl->settings.endGroup();
    return groups;
}

}  // namespace Tavrin::App
