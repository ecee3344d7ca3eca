#pragma once
// Pixel buffers to one of ten RGB-family formats, keeping size and colour attachments.
#include "Proc/PixelFormats/PixelBuffer.h"

#include <mutex>
#include <unordered_set>

namespace Tavrin::Proc {

class ConvertToARGB {
public:
    ConvertToARGB();
    ~ConvertToARGB();

    // Empty when the source cannot be read; throws Tavrin::Exception "Unsupported Core Video
    // pixel buffer pool" for a target outside the ten.
    CV::PixelBuffer Convert(const CV::PixelBuffer& source, CV::OSType targetFormat);

    // Source formats found unreadable, for the whole process.
    static std::mutex m_formatLock;
    static std::unordered_set<CV::OSType> m_unsupportedFormats;

private:
    std::mutex m_lock;
    CV::PixelBufferPool m_pool;
};

}  // namespace Tavrin::Proc
