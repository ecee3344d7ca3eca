#pragma once
// Names a function that is running (its source file and name) in the crash report while the
// object lives: a report then says which of the long-lived frames it came from. Objects
// nest; the report lists the open ones, outermost first. Main thread only.
namespace Tavrin::CrashHandler {

class StackFrameDescriptor {
public:
    StackFrameDescriptor(const char* file, const char* function);
    ~StackFrameDescriptor();
    StackFrameDescriptor(const StackFrameDescriptor&) = delete;
    StackFrameDescriptor& operator=(const StackFrameDescriptor&) = delete;

    // For the crash writer: the open frames as "function (file)" lines; async-signal-safe.
    static const char* OpenFrames();
};

}  // namespace Tavrin::CrashHandler
