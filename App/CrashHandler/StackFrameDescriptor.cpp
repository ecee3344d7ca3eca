/*
 * Keeps the names of the open frames as finished text in one static buffer: a constructor appends
 * its line and a destructor cuts the text back to where that line began, so objects must end in
 * reverse order of their construction.
 */
#include "App/CrashHandler/StackFrameDescriptor.h"

#include <cstdio>
#include <cstring>

namespace Tavrin::CrashHandler {

namespace {

// Prepared text, so the signal handler only reads memory.
char g_frames[2048] = {};
std::size_t g_length = 0;
std::size_t g_starts[16] = {};
int g_depth = 0;

}  // namespace

StackFrameDescriptor::StackFrameDescriptor(const char* file, const char* function)
{
    if (g_depth < static_cast<int>(sizeof(g_starts) / sizeof(g_starts[0])))
        g_starts[g_depth] = g_length;
    ++g_depth;
    const char* base = std::strrchr(file, '/');
    const int written = std::snprintf(g_frames + g_length, sizeof(g_frames) - g_length, "%s (%s)\n", function,
                                      base ? base + 1 : file);
    // snprintf returns the length it wanted, which can exceed what fitted, so the length is
    // measured in the buffer.
    if (written > 0)
        g_length = std::strlen(g_frames);
}

StackFrameDescriptor::~StackFrameDescriptor()
{
    --g_depth;
    if (g_depth < static_cast<int>(sizeof(g_starts) / sizeof(g_starts[0]))) {
        g_length = g_starts[g_depth];
        g_frames[g_length] = '\0';
    }
}

const char* StackFrameDescriptor::OpenFrames()
{
    return g_frames;
}

}  // namespace Tavrin::CrashHandler
