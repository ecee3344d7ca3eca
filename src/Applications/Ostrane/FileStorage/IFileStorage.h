#pragma once
// The platform's shared file storage. Observers hear of files picked there, on the GUI
// thread, each an absolute path of an existing file or folder.
#include "Core/EventHandlerList.h"
#include "Core/ioPath.h"

#include <vector>

namespace Tavrin::Converter {

class IFileStorageObserver {
public:
    virtual void OnAddFiles(const std::vector<ioPath>& files) = 0;
    virtual ~IFileStorageObserver() = default;
};

class IFileStorage : public Core::EventPublisher<IFileStorageObserver> {
public:
    ~IFileStorage() override = default;
    virtual void ExportFiles(const std::vector<ioPath>& files) = 0;
    virtual void ShowFileStorage() = 0;
    virtual bool IsAvailable() const = 0;
};

}  // namespace Tavrin::Converter
