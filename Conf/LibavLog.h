#pragma once
// FFmpeg's own messages go into the program log, never to the console.
namespace Tavrin::Conf {

// Installs the bridge into glog (once per process; cheap to call again). Levels match:
// errors and worse to ERROR, warnings to WARNING, information to INFO, verbose, debug and
// trace to VLOG 1, 2 and 3. FFmpeg's own level (av_log_set_level) still filters first.
void RouteLibavLogging();

// While one lives on a thread, FFmpeg's messages from that thread go to VLOG 1 only: for
// probes whose failure is an expected answer (a hardware device that is not there).
class QuietLibavLog {
public:
    QuietLibavLog();
    ~QuietLibavLog();
    QuietLibavLog(const QuietLibavLog&) = delete;
    QuietLibavLog& operator=(const QuietLibavLog&) = delete;
};

// Whether a hardware device of this kind (libavutil's name: "cuda", "vaapi", "qsv") can
// be opened here. Probed once per kind, quietly.
bool HardwareDevicePresent(const char* deviceType);

}  // namespace Tavrin::Conf
