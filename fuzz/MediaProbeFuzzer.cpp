// Feeds arbitrary bytes to the media probe through an in-memory I/O context: every
// input must come back as a result (ready or a failure status), never a crash, a
// sanitizer report or a hang.
#include "Transcoder/Details/MediaProbe.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

struct Memory {
    const std::uint8_t* data;
    std::int64_t size;
    std::int64_t pos;
};

int Read(void* opaque, std::uint8_t* buf, int n)
{
    auto* m = static_cast<Memory*>(opaque);
    const std::int64_t left = m->size - m->pos;
    if (left <= 0)
        return AVERROR_EOF;
    const int count = static_cast<int>(std::min<std::int64_t>(left, n));
    std::memcpy(buf, m->data + m->pos, static_cast<std::size_t>(count));
    m->pos += count;
    return count;
}

std::int64_t Seek(void* opaque, std::int64_t offset, int whence)
{
    auto* m = static_cast<Memory*>(opaque);
    if (whence & AVSEEK_SIZE)
        return m->size;
    std::int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = m->pos; break;
    case SEEK_END: base = m->size; break;
    default: return AVERROR(EINVAL);
    }
    const std::int64_t target = base + offset;
    if (target < 0 || target > m->size)
        return AVERROR(EINVAL);
    m->pos = target;
    return target;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Memory memory{data, static_cast<std::int64_t>(size), 0};
    constexpr int kBufferSize = 4096;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kBufferSize));
    AVIOContext* io = avio_alloc_context(buffer, kBufferSize, 0, &memory, &Read, nullptr, &Seek);
    if (!io) {
        av_free(buffer);
        return 0;
    }
    Tavrin::Details::ProbeOptions options;
    options.timeout = std::chrono::milliseconds(3000);
    (void)Tavrin::Details::ProbeIo(io, "input", options);
    av_freep(&io->buffer);  // the context may have replaced the buffer
    avio_context_free(&io);
    return 0;
}
