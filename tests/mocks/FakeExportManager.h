#pragma once
// An export manager that records the files it is handed and its flushes.
#include "src/Applications/Ostrane/Export/IExportManager.h"

#include <QThread>

#include <vector>

namespace Tavrin::Test {

class FakeExportManager : public IExportManager {
public:
    bool RecheckModules() override { return modulesReady; }
    void ExportFile(std::uint32_t uid) override
    {
        exported.push_back(uid);
        exportedOnOwnThread = exportedOnOwnThread && QThread::currentThread() == thread();
    }
    void Flush() override
    {
        ++flushes;
        exportedAtFlush.push_back(exported.size());
    }
    void OnPresetChanged(const Conf::IPresetPtr&) override {}

    bool modulesReady = true;
    std::vector<std::uint32_t> exported;
    bool exportedOnOwnThread = true;
    int flushes = 0;
    std::vector<std::size_t> exportedAtFlush;  // how many files were handed over before each flush
};

}  // namespace Tavrin::Test
