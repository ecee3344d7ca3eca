/*
 * Sends FFmpeg's log output to glog and remembers which hardware devices could be opened.
 * RouteLibavLogging installs the bridge once, and the device probe calls it first so that its own
 * messages take that path. QuietLibavLog objects raise a per-thread counter that the bridge reads
 * for each message.
 */
#include "Conf/LibavLog.h"

#include <glog/logging.h>

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/hwcontext.h>
#include <libavutil/log.h>
}

#include <cstdarg>
#include <map>
#include <mutex>
#include <string>

namespace Tavrin::Conf {
namespace {

// A counter rather than a flag, so quiet scopes can nest. Being per thread, it needs each object
// destroyed on the thread that made it.
thread_local int t_quiet = 0;

// Levels of glog for FFmpeg's levels: negative values are VLOG levels.
int GlogLevel(int level)
{
    if (level <= AV_LOG_ERROR)
        return google::GLOG_ERROR;
    if (level <= AV_LOG_WARNING)
        return google::GLOG_WARNING;
    if (level <= AV_LOG_INFO)
        return google::GLOG_INFO;
    if (level <= AV_LOG_VERBOSE)
        return -1;
    if (level <= AV_LOG_DEBUG)
        return -2;
    return -3;
}

void LogBridge(void* avcl, int level, const char* fmt, va_list args)
{
    // FFmpeg leaves level filtering to the callback, so it is done here.
    if (level > av_log_get_level())
        return;
    // Quieting lowers even errors to VLOG(1) instead of dropping them.
    int glogLevel = t_quiet > 0 ? -1 : GlogLevel(level);
    if (glogLevel < 0 && !VLOG_IS_ON(-glogLevel))
        return;
    // FFmpeg builds a line from several calls; it is logged when it ends.
    thread_local std::string pending;
    // FFmpeg stores here whether the next call starts a new line, so the value must outlive the
    // call.
    thread_local int prefix = 1;
    char line[1024];
    av_log_format_line2(avcl, level, fmt, args, line, sizeof line, &prefix);
    pending += line;
    if (pending.empty() || pending.back() != '\n')
        return;
    pending.pop_back();
    if (!pending.empty() && pending.back() == '\r')
        pending.pop_back();
    if (glogLevel >= 0)
        google::LogMessage("libav", 0, glogLevel).stream() << pending;
    else
        VLOG(-glogLevel) << pending;
    pending.clear();
}

}  // namespace

void RouteLibavLogging()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(&LogBridge); });
}

QuietLibavLog::QuietLibavLog() { ++t_quiet; }
QuietLibavLog::~QuietLibavLog() { --t_quiet; }

bool HardwareDevicePresent(const char* deviceType)
{
    static std::mutex mutex;
    static std::map<std::string, bool> known;
    const std::string name = deviceType ? deviceType : "";
    // Held during the probe too, so a second caller waits and then finds the stored answer, which
    // stays for the life of the process.
    std::lock_guard<std::mutex> lock(mutex);
    const auto it = known.find(name);
    if (it != known.end())
        return it->second;
    RouteLibavLogging();
    bool present = false;
    const AVHWDeviceType type = av_hwdevice_find_type_by_name(name.c_str());
    if (type != AV_HWDEVICE_TYPE_NONE) {
        // A missing driver library is an answer here, not an error worth showing.
        QuietLibavLog quiet;
        AVBufferRef* device = nullptr;
        present = av_hwdevice_ctx_create(&device, type, nullptr, nullptr, 0) >= 0;
        // Only the success of opening matters, so the device is released at once; after a failure
        // the pointer is null, which unref accepts.
        av_buffer_unref(&device);
    }
    VLOG(1) << "Hardware device " << name << (present ? " present" : " absent");
    known[name] = present;
    return present;
}

}  // namespace Tavrin::Conf
