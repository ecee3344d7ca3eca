/*
 * Keeps a process-wide, ordered list of named start and stop handlers and runs them. Registration
 * edits the list under g_mutex; RunInits works on a copy of it and returns the names that started,
 * which the caller passes to RunDeinits. Deinits are looked up by name at stop time, so a handler
 * replaced in between is the one that runs.
 */
#include "Core/CoreInitExtension.h"

#include "Core/Exception.h"

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <algorithm>
#include <mutex>

namespace Tavrin::Core::Utils {

namespace {

struct Entry {
    std::string name;
    CoreInitExtension::Handler init;
    CoreInitExtension::Handler deinit;
};

std::mutex g_mutex;
// Built on first use, so a static initialiser in another source file can register before this
// file's own statics are set up.
std::vector<Entry>& Entries()
{
    static std::vector<Entry> entries;
    return entries;
}

// Callers hold g_mutex, and they use the iterator only while they do.
std::vector<Entry>::iterator FindEntry(const std::string& name)
{
    return std::find_if(Entries().begin(), Entries().end(), [&](const Entry& e) { return e.name == name; });
}

// Handlers run outside the lock: an extension may register or unregister others.
bool RunGuarded(const std::string& name, const char* what, const CoreInitExtension::Handler& handler)
{
    // An empty handler counts as success, so an extension with only a deinit is still listed as
    // started.
    if (!handler)
        return true;
    try {
        handler();
        return true;
    } catch (const Tavrin::Exception& e) {
        LOG(WARNING) << "Core extension \"" << name << "\" failed to " << what << ": "
                     << boost::diagnostic_information(e, true);
    } catch (const std::exception& e) {
        LOG(WARNING) << "Core extension \"" << name << "\" failed to " << what << ": " << e.what();
    } catch (...) {
        LOG(WARNING) << "Core extension \"" << name << "\" failed to " << what;
    }
    return false;
}

}  // namespace

void CoreInitExtension::RegisterInitHandler(const std::string& name, Handler init, Handler deinit)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto it = FindEntry(name);
    if (it != Entries().end()) {
        // Assigning in place keeps the extension's position in the start order.
        it->init = std::move(init);
        it->deinit = std::move(deinit);
        return;
    }
    Entries().push_back({name, std::move(init), std::move(deinit)});
}

void CoreInitExtension::UnregisterInitHandler(const std::string& name)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto it = FindEntry(name);
    if (it != Entries().end())
        Entries().erase(it);
}

std::vector<std::string> CoreInitExtension::RunInits(const std::vector<std::string>& disabled)
{
    std::vector<Entry> entries;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        entries = Entries();
    }
    std::vector<std::string> started;
    for (const Entry& entry : entries) {
        if (std::find(disabled.begin(), disabled.end(), entry.name) != disabled.end()) {
            VLOG(1) << "Core extension switched off: " << entry.name;
            continue;
        }
        if (RunGuarded(entry.name, "start", entry.init)) {
            VLOG(1) << "Core extension started: " << entry.name;
            started.push_back(entry.name);
        }
    }
    return started;
}

void CoreInitExtension::RunDeinits(const std::vector<std::string>& started)
{
    // If A and C started and B failed, the list is A, C and the stops run C, then A.
    for (auto name = started.rbegin(); name != started.rend(); ++name) {
        CoreInitExtension::Handler deinit;
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            const auto it = FindEntry(*name);
            // Unregistered since it started: there is no deinit left to run.
            if (it == Entries().end())
                continue;
            deinit = it->deinit;
        }
        RunGuarded(*name, "stop", deinit);
    }
}

}  // namespace Tavrin::Core::Utils
