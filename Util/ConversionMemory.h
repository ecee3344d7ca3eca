#pragma once
// While the program is idle its allocator keeps freed memory for reuse: handing it back stalled
// the window for milliseconds at a time. A conversion frees hundreds of megabytes of frames from
// its own threads' heaps, which an idle program would then go on holding. Alive while a
// conversion runs, this lets those heaps shrink as they are freed, and when the last one ends
// hands the rest back.
namespace Tavrin::Util {

// The idle setting, made once at start-up before any thread starts.
void KeepFreedMemoryWhileIdle();

class ConversionMemory {
public:
    ConversionMemory();
    ~ConversionMemory();  // takes milliseconds when it is the last: never on the GUI thread
    ConversionMemory(const ConversionMemory&) = delete;
    ConversionMemory& operator=(const ConversionMemory&) = delete;
};

}  // namespace Tavrin::Util
