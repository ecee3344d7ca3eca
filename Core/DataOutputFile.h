#pragma once
// Collects the bytes and writes them all on Flush (and on destruction when not flushed)
// through a temporary file renamed over the target, so a failed write never leaves a
// half-written file behind.
#include "Core/IDataOutput.h"
#include "Core/ioPath.h"

#include <memory>
#include <string>

namespace Tavrin::Core {

class DataOutputFile : public IDataOutput {
public:
    static std::shared_ptr<DataOutputFile> Create(const ioPath& path);
    explicit DataOutputFile(const ioPath& path);
    ~DataOutputFile() override;
    void Write(std::string_view bytes) override
    {
        m_buffer.append(bytes);
        m_dirty = true;
    }
    void Flush() override;

private:
    ioPath m_path;
    std::string m_buffer;
    bool m_dirty = false;
};

}  // namespace Tavrin::Core
