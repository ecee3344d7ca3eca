/*
 * Saves the chosen fragments of an item as separate files. SetItem and SetIntervals store the
 * input, and SaveIntervals then builds one clone per non-empty fragment, gives it an output path,
 * makes sure the folder exists and hands the whole batch to the runner. Results and progress from
 * the runner pass through the forwarder before observers see them, and so do refusals and failures
 * to start.
 */
#include "src/Applications/Ostrane/Features/Cut/Adapters/TranscoderController.h"

#include "Core/FileUtils.h"
#include "Proc/Settings/SettingsFilterCutController.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/Runner/ITranscoder.h"
#include "Util/FunctorExecutionForwarder.h"
#include "src/Applications/Ostrane/Features/Item/Entities/IItem.h"
#include "src/Applications/Ostrane/Mediators/DirectoryMediator.h"

#include <QDir>
#include <QPointer>
#include <QString>

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <atomic>

namespace Tavrin::Converter::Adapters {

using Observer = UseCases::ITranscoderControllerObserver;
using Cut = Proc::SettingsFilterCutController;

struct TranscoderController::Impl {
    Core::EventHandlerList<Observer> observers;
    std::shared_ptr<ITranscoder> runner;
    std::shared_ptr<DataItem> source;
    std::vector<Entities::CutInterval> fragments;
    // Declared after observers and runner, so it is destroyed before them. The runner could
    // therefore still call back once it is gone, which is why the destructor clears the callbacks
    // first.
    Util::FunctorExecutionForwarder forwarder;
    // Set on the GUI thread, read there; cleared there too (results are forwarded first).
    std::atomic<bool> busy{false};
    // Becomes null by itself when the mediator is destroyed; folders are then created directly
    // through QDir.
    QPointer<DirectoryMediator> folders;

    // Refused ends in OnSaveRefused because the user has already been told, while Failed is
    // reported as an unsuccessful save.
    enum class Folder { Made, Refused, Failed };
    Folder CreateDestinationDirectory(const ioPath& folder)
    {
        const QString path = QString::fromStdString(folder.utf8string());
        if (folders) {
            // The mediator tells the user itself why it refuses.
            const bool made = folders->CreateDestinationDirectory(QString()) && folders->CreateDestinationDirectory(path);
            return made ? Folder::Made : Folder::Refused;
        }
        // mkpath also creates missing parents and succeeds if the folder already exists.
        return QDir().mkpath(path) ? Folder::Made : Folder::Failed;
    }

    void ReportRefused()
    {
        forwarder.Forward([this] {
            busy = false;
            observers.Execute(&Observer::OnSaveRefused);
            observers.Execute(&Observer::OnTotalProgressChanged, Progress{0, 0, 0});
        });
    }

    // A save that could not start still ends with a report, after the caller's own
    // follow-up (the interactor disables the editor right after asking to save).
    void ReportFailure()
    {
        forwarder.Forward([this] {
            busy = false;
            observers.Execute(&Observer::OnSaveCompleted, false, std::map<ioPath, std::vector<ioPath>>{});
            observers.Execute(&Observer::OnTotalProgressChanged, Progress{0, 0, 0});
        });
    }

    void StartConversion(const std::vector<std::shared_ptr<DataItem>>& items)
    {
        if (items.empty())
            return;
        busy = true;
        try {
            if (!runner || !runner->ReadyToStart()) {
                LOG(ERROR) << "Single item transcoder wasn't ready.";
                ReportFailure();
                return;
            }
            // Both callbacks are installed before Start, so an early result or progress report is
            // not missed.
            runner->SetTranscondingResultCallback([this](const ITranscoder::TranscondingResult& result) {
                // An abort only resets the progress and sends no OnSaveCompleted; busy was already
                // cleared by AbortSave.
                if (result.aborted) {
                    forwarder.Forward([this] { observers.Execute(&Observer::OnTotalProgressChanged, Progress{0, 0, 0}); });
                    return;
                }
                // The result is captured by value, since the reference may no longer be valid when
                // the forwarded functor runs.
                forwarder.Forward([this, result] {
                    // Cleared before observers are told, so one that asks IsProcessing while
                    // handling the completion gets false.
                    busy = false;
                    observers.Execute(&Observer::OnTotalProgressChanged, Progress{100, 0, 0});
                    observers.Execute(&Observer::OnSaveCompleted, result.success, Core::MakeDirectoryToFileListMap(result.outputs));
                    observers.Execute(&Observer::OnTotalProgressChanged, Progress{0, 0, 0});
                });
            });
            runner->SetTotalProgressCallback([this](int percent, int remaining) {
                forwarder.Forward([this, percent, remaining] {
                    observers.Execute(&Observer::OnTotalProgressChanged, Progress{percent, 0, remaining});
                });
            });
            runner->Start(items);
            // Sent only once Start has returned. If Start throws, observers get the failure report
            // and no start.
            observers.Execute(&Observer::OnSaveStarted);
        } catch (const std::exception& e) {
            LOG(ERROR) << "Exception has been caught while starting conversion. Details: "
                       << boost::diagnostic_information(e);
            ReportFailure();
        }
    }
};

TranscoderController::TranscoderController(std::shared_ptr<ITranscoder> runner) : m_impl(MakePropagateConst<Impl>())
{
    m_impl->runner = std::move(runner);
}

TranscoderController::~TranscoderController()
{
    // The runner's callbacks capture this; silence them before the forwarder goes.
    if (m_impl->runner) {
        m_impl->runner->SetTranscondingResultCallback({});
        m_impl->runner->SetTotalProgressCallback({});
    }
}

void TranscoderController::RegisterEventHandler(Observer* o) { m_impl->observers.Add(o); }
void TranscoderController::UnregisterEventHandler(Observer* o) { m_impl->observers.Remove(o); }
void TranscoderController::SetIntervals(const std::vector<Entities::CutInterval>& list) { m_impl->fragments = list; }

void TranscoderController::SetItem(const std::shared_ptr<Entities::IItem>& item)
{
    // The active item is taken now; a later switch goes unnoticed until SetItem is called again. A
    // null item clears the source, and a save with fragments set then ends in a failure report.
    m_impl->source = item ? item->GetActiveItem() : nullptr;
}

std::shared_ptr<DataItem> TranscoderController::MakeFragmentCopy(const std::shared_ptr<DataItem>& item,
                                                                  const Entities::CutInterval& fragment)
{
    if (!item || fragment.IsEmpty())
        return nullptr;
    auto copy = item->Clone(false);
    // Two entries that differ in the last flag: the whole item with true, then the fragment with
    // false. A fragment from 2000 to 5000 gives {0, WHOLE_ITEM, NOPTS, true} and {2000, 5000,
    // NOPTS, false}.
    auto cut = std::make_shared<Cut>(std::vector<Cut::Interval>{{0, Cut::WHOLE_ITEM, Cut::NOPTS, true},
                                                                {fragment.start, fragment.end, Cut::NOPTS, false}});
    cut->UpdateOptimizedList();
    copy->SetItemSettings(cut);
    return copy;
}

void TranscoderController::UpdateDestinationPath(DataItem& copy, std::uint32_t index)
{
    const ioPath output = copy.GetOutputPath();
    ioPath stem = output;
    // Strips only the last extension. With output clip.v2.mp4, index 3 and a preset extension of
    // mkv, the stem is clip.v2 and the path becomes clip.v2_3.mkv. Without a preset the extension
    // is .mp4, which already has its dot, so none is added.
    stem.replace_extension();
    const auto preset = copy.GetPreset();
    std::string extension = preset ? preset->GetOutputExtension() : output.extension().utf8string();
    // Appended as text: a dot in the base name must not be taken for an extension.
    ioPath path(stem.utf8string() + "_" + std::to_string(index) + (extension.empty() || extension[0] == '.' ? "" : ".") + extension);
    Core::UpdateFilePathIfExist({}, path.empty(), {}, path);
    copy.SetOutputPath(path);
}

void TranscoderController::SaveIntervals()
{
    // Nothing to save: returns without any report, unlike the case below where fragments exist but
    // none yields a job.
    if (m_impl->fragments.empty())
        return;
    std::vector<std::shared_ptr<DataItem>> jobs;
    for (const auto& fragment : m_impl->fragments) {
        auto copy = MakeFragmentCopy(m_impl->source, fragment);
        if (!copy)
            continue;
        // Must come before the folder step, which takes the folder from the copy's new output
        // path.
        UpdateDestinationPath(*copy, fragment.index);
        jobs.push_back(copy);
        const auto folder = m_impl->CreateDestinationDirectory(copy->GetOutputPath().parent_path());
        // One refused or failed folder drops the whole batch, since nothing has been started yet.
        // Folders made for earlier fragments stay.
        if (folder == Impl::Folder::Refused) {
            m_impl->ReportRefused();
            return;
        }
        if (folder == Impl::Folder::Failed) {
            m_impl->ReportFailure();
            return;
        }
    }
    // Reached when there is no source item or every fragment is empty.
    if (jobs.empty()) {
        m_impl->ReportFailure();
        return;
    }
    m_impl->StartConversion(jobs);
}

void TranscoderController::AbortSave()
{
    // Cleared at once instead of waiting for the runner, so IsProcessing is already false when
    // this returns.
    m_impl->busy = false;
    if (m_impl->runner)
        m_impl->runner->Stop();
}

bool TranscoderController::IsProcessing() const { return m_impl->busy; }

void TranscoderController::AddDestinationDirectoryMediator(DirectoryMediator* mediator) { m_impl->folders = mediator; }

}  // namespace Tavrin::Converter::Adapters
