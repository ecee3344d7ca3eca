#pragma once
// Reads a whole file.
#include "Core/IDataInput.h"
#include "Core/ioPath.h"

#include <memory>

namespace Tavrin::Core {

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

}  // namespace Tavrin::Core
