#pragma once
// The file a conversion writes: a hidden temporary name beside the destination,
// renamed to the destination only when complete. Anything not committed is removed,
// and a file this run did not create is never replaced unless overwriting was asked.
// A source of the run is never replaced at all: its output then takes a free name.
#include "Core/ioPath.h"

#include <functional>
#include <string>
#include <vector>

namespace Tavrin::Engine::Details {

class OutputFile {
public:
    // Throws EngineException: CAN_NOT_CREATE_OUTPUT_FILE when the destination exists
    // (and overwrite is off) or the folder does not take new files, NOT_ENOUGH_DISK_SPACE.
    OutputFile(const ioPath& destination, bool overwrite, std::vector<ioPath> sources = {});
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const std::string& TemporaryPath() const { return m_temporary; }
    // The name to write through: the file created here, held open, whatever is put at its
    // name meanwhile (the temporary path only where the system offers no such name).
    const std::string& WritePath() const { return m_writePath; }
    // Moves the finished file to the destination; throws as the constructor does.
    void Commit();
    // Where the file is, once committed.
    const std::string& Destination() const { return m_destination; }

private:
    // Whether the temporary name still leads to the file created (not a file put there since).
    bool StillAtItsName() const;

    std::string m_destination;
    std::string m_temporary;
    std::string m_writePath;
    int m_fd = -1;  // the temporary file, open from its creation to its rename or removal
    std::vector<ioPath> m_sources;
    bool m_overwrite;
    bool m_committed = false;
    std::function<void()> m_unrecord;  // ends the record of the temporary file
};

}  // namespace Tavrin::Engine::Details
