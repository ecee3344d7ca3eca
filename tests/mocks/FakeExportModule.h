#pragma once
// An export module whose readiness and answer the test sets, that records what it is asked
// and reports file states from a thread of its own, as a real module may.
#include "src/Applications/Ostrane/Export/MediaExporter/IExportModule.h"
#include "src/Applications/Ostrane/Export/MediaExporter/IExportModuleEventListener.h"

#include <QCoreApplication>
#include <QThread>
#include <QWidget>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Tavrin::Test {

class FakeExportModule : public MediaExporter::IExportModule {
public:
    FakeExportModule(int id, bool enabled, bool ready = true, bool answer = true)
        : id(id), enabled(enabled), ready(ready), answer(answer)
    {
    }

    void SetEventListener(MediaExporter::IExportModuleEventListener* listener) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_listener = listener;
    }
    bool IsEnabled() const override { return enabled; }
    bool IsReady() const override { return ready; }
    void RecheckEnvironment() override { ++rechecks; }
    bool AskToContinue() override
    {
        ++asked;
        return answer;
    }
    void ExportFile(const ioPath& path) override
    {
        exported.push_back(path);
        exportedOnGuiThread = exportedOnGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    void Flush() override { Record("flush " + std::to_string(id)); }
    void OnPresetChanged(const Conf::IPresetPtr& preset) override
    {
        Record("preset " + std::to_string(id) + (preset ? " set" : " none"));
    }
    QWidget* GetWidget() override { return widget.release(); }
    int GetExporterId() const override { return id; }
    Description DescribeExport(const ioPath& path) const override
    {
        return {"module " + std::to_string(id), {{"file", path.utf8string()}}};
    }

    // Reports the state from another thread and returns once the report was made.
    void Report(const ioPath& path, MediaExporter::ExporterTask::State state)
    {
        std::thread([&] {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_listener)
                m_listener->FileStateChanged(path, id, state);
        }).join();
    }
    bool HasListener()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_listener != nullptr;
    }

    int id;
    bool enabled, ready, answer;
    int rechecks = 0, asked = 0;
    std::vector<ioPath> exported;
    bool exportedOnGuiThread = true;
    std::unique_ptr<QWidget> widget;
    // Shared by the modules of one test, so the order of calls across modules shows.
    std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();

private:
    void Record(const std::string& call) { calls->push_back(call); }

    std::mutex m_mutex;
    MediaExporter::IExportModuleEventListener* m_listener = nullptr;
};

}  // namespace Tavrin::Test
