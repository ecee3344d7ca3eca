#pragma once
// The storage when there is no platform channel: not available, does nothing.
#include "src/Applications/Ostrane/FileStorage/IFileStorage.h"

namespace Tavrin::Converter {

class FileStorageStub : public IFileStorage {
public:
    void RegisterEventHandler(IFileStorageObserver* o) override { m_observers.Add(o); }
    void UnregisterEventHandler(IFileStorageObserver* o) override { m_observers.Remove(o); }
    void ExportFiles(const std::vector<ioPath>&) override {}
    void ShowFileStorage() override {}
    bool IsAvailable() const override { return false; }

private:
    Core::EventHandlerList<IFileStorageObserver> m_observers;
};

}  // namespace Tavrin::Converter
