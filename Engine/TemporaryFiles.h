#pragma once
// A record of the hidden files the engine writes before it renames them into place, so that
// a run that dies leaves a list from which the next run can remove them (and only them).
// The recorder is process-wide, set by the program; any thread may record.
#include <cstdint>
#include <functional>
#include <string>

namespace Tavrin::Engine {

// A temporary file as created: its full path and what tells it from another file put at that
// name later (file system, inode, owner).
struct TemporaryFile {
    std::string path;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint32_t owner = 0;
};

// Called with a temporary file just created; the returned call is run once the file is gone
// or renamed into place. May be called on any thread.
using TemporaryFileRecorder = std::function<std::function<void()>(const TemporaryFile& file)>;

// Replaces the recorder; an empty one records nothing. Files recorded before keep their calls.
void SetTemporaryFileRecorder(TemporaryFileRecorder recorder);

// Records the file with the recorder of the moment; the result (never empty) ends the record.
std::function<void()> RecordTemporaryFile(const TemporaryFile& file);

}  // namespace Tavrin::Engine
