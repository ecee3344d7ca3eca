#pragma once
// One output file handed to the export modules: who asked for it (an identifier text), the
// file, and the state each module reported for it.
#include "Core/ioPath.h"

#include <map>
#include <string>

namespace Tavrin::MediaExporter {

class ExporterTask {
public:
    enum State {
        None = 0,       // nothing reported yet
        Exporting = 1,
        Failed = 2,
        Done = 3,
    };

    ExporterTask() = default;
    ExporterTask(std::string id, ioPath path);

    const std::string& GetId() const { return m_id; }
    const ioPath& GetPath() const { return m_path; }

    void SetState(int exporterId, State state);
    // What that module reported last; None when it reported nothing.
    State GetState(int exporterId) const;
    // The task as a whole: exporting while any module still exports, failed once every
    // module is through and one failed, done when all succeeded; None before any report.
    State GetState() const;

private:
    std::string m_id;
    ioPath m_path;
    std::map<int, State> m_states;
};

}  // namespace Tavrin::MediaExporter
