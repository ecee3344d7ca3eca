#pragma once
// The media-library export of the desktop the program was first made for. That library
// application does not exist here, so the module is never enabled: a batch never waits
// for it and files stay where they were converted.
#include "src/Applications/Ostrane/Export/MediaExporter/IExportModule.h"

#include <mutex>

namespace Tavrin::MediaExporter {

class ITunesExportModule : public IExportModule {
public:
    static constexpr int iTunesExporterId = 1;

    void SetEventListener(IExportModuleEventListener* listener) override;
    bool IsEnabled() const override { return false; }
    bool IsReady() const override { return false; }
    void RecheckEnvironment() override {}
    bool AskToContinue() override { return true; }
    // Nothing can take the file: it is reported failed.
    void ExportFile(const ioPath& path) override;
    void Flush() override {}
    void OnPresetChanged(const Conf::IPresetPtr&) override {}
    QWidget* GetWidget() override { return nullptr; }
    int GetExporterId() const override { return iTunesExporterId; }
    Description DescribeExport(const ioPath& path) const override;

private:
    std::mutex m_listenerMutex;
    IExportModuleEventListener* m_listener = nullptr;
};

}  // namespace Tavrin::MediaExporter
