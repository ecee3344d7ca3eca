#pragma once
// Byte sources and sinks for the serializers: in memory or on disk. File streams throw
// IOException when the file cannot be opened, read or written.
#include "Core/ioPath.h"

#include <memory>
#include <string>
#include <string_view>

namespace Tavrin::Core {

class IDataInput {
public:
    virtual ~IDataInput() = default;
    // Everything not read yet.
    virtual std::string ReadAll() = 0;
};

class IDataOutput {
public:
    virtual ~IDataOutput() = default;
    virtual void Write(std::string_view bytes) = 0;
    // Pushes buffered bytes to their destination; throws IOException on failure.
    virtual void Flush() = 0;
};

class DataInputString : public IDataInput {
public:
    static std::shared_ptr<DataInputString> Create(std::string text);
    explicit DataInputString(std::string text) : m_text(std::move(text)) {}
    std::string ReadAll() override;

private:
    std::string m_text;
    std::size_t m_pos = 0;
};

class DataOutputString : public IDataOutput {
public:
    void Write(std::string_view bytes) override { m_text.append(bytes); }
    void Flush() override {}
    const std::string& GetString() const { return m_text; }

private:
    std::string m_text;
};

class DataInputFile : public IDataInput {
public:
    // Throws IOException when the file cannot be opened.
    static std::shared_ptr<DataInputFile> Create(const ioPath& path);
    explicit DataInputFile(const ioPath& path);
    std::string ReadAll() override;

private:
    ioPath m_path;
    bool m_consumed = false;
};

// Collects the bytes and writes them all on Flush (and on destruction when not flushed)
// through a temporary file renamed over the target, so a failed write never leaves a
// half-written file behind.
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
