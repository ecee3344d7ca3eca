// The orchestrator's one-item jobs (preview clips, lossless saves) and subtitle extraction,
// each on a runner of its own beside the batch.
#include "src/Applications/Ostrane/Mediators/TranscoderMediator.h"

#include "App/Settings/ISettingsManager.h"
#include "Core/FileUtils.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/Runner/TranscoderMediatorProxy.h"
#include "Transcoder/TranscoderModel.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/Errors/TranscoderModelGuiErrorReporter.h"
#include "src/Applications/Ostrane/Export/IExportManager.h"
#include "src/Applications/Ostrane/MainForm.h"
#include "src/Applications/Ostrane/MediaFileListModel.h"
#include "src/Applications/Ostrane/Mediators/IDesktopActions.h"
#include "src/Applications/Ostrane/Mediators/DestinationDirectoryMediator.h"
#include "src/Applications/Ostrane/Mediators/FolderReveal.h"
#include "src/Applications/Ostrane/Presets/PresetsController.h"
#include "src/Applications/Ostrane/SingleItemJobs/PreviewClipJob.h"
#include "src/Applications/Ostrane/SingleItemJobs/SingleItemJob.h"
#include "src/Applications/Ostrane/SingleItemJobs/SubtitleTrackFile.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

namespace Tavrin {
namespace {

// How long a finished job shows 100 percent before it ends.
constexpr int kFinishedJobPauseMs = 300;

// Turns a path into text for comparison, so spellings that differ in letter case or, on Windows,
// slash direction count as equal: "C:/Clips/A.mp4" and "c:\clips\a.mp4" both become the second
// form. It works on text alone and does not look at the disk.
QString ComparablePath(const ioPath& path) { return QDir::toNativeSeparators(path.toQString()).toLower(); }

}  // namespace

using Converter::SingleItemJob;

void TranscoderMediator::ConnectSingleItemJobs()
{
    connect(&m_mainForm, &MainForm::PreviewClipRequested, this, &TranscoderMediator::MakePreviewClip);
    connect(&m_mainForm, &MainForm::PreviewClipAborted, this, &TranscoderMediator::AbortSingleItemJob);
    // The proxy gets a plain pointer to this orchestrator, so DisconnectSingleItemJobs has to
    // withdraw it before the orchestrator is gone.
    m_subtitleProxy = Converter::Transcoder::Adapters::TranscoderMediatorProxy::GetInstance();
    m_subtitleProxy->SetExtractSubtitles(this);
}

void TranscoderMediator::DisconnectSingleItemJobs()
{
    // Another handler may have registered with the proxy since; its registration must survive, so
    // the pointer is cleared while it is still ours.
    if (m_subtitleProxy && m_subtitleProxy->GetExtractSubtitles() == this)
        m_subtitleProxy->SetExtractSubtitles(nullptr);
    // Waits for a running extraction, after which its result reaches nobody.
    m_subtitleTranscoder.reset();
}

// The lead must end just before the link, as in "... Contact ", because the link and ", please."
// follow directly. The result holds markup and has to be shown as Qt::RichText.
QString TranscoderMediator::StartFailureText(const QString& lead) const
{
    // The style ends up inside markup, hence the escaping. Without an application object it is
    // simply empty.
    const QString style = (qApp ? qApp->property("linkStyle").toString() : QString()).toHtmlEscaped();
    // The style goes in as it is: a text without a link has no place for it.
    return lead + SupportLink(style) + tr(", please.");
}

void TranscoderMediator::MakePreviewClip(uint32_t itemUid, std::int64_t previewDuration)
{
    auto job = std::make_shared<Converter::PreviewClipJob>();
    job->SetItemUid(itemUid);
    job->SetClipDuration(previewDuration);
    StartSingleItemJob(job);
}

// Takes a job through its checks, the choice of output name, the folders and the runner's
// readiness, and then starts it. The job gets its signals connected and its running status after
// those checks, so a refusal up to there leaves the window's preview state untouched.
void TranscoderMediator::StartSingleItemJob(const std::shared_ptr<SingleItemJob>& job)
{
    if (!job)
        return;
    if (m_currentJob) {
        LOG(WARNING) << "Another single item job is already in progress for file" << m_currentJob->GetItemUid();
        return;
    }
    const auto listItem = m_model.GetItemByUid(job->GetItemUid());
    if (!listItem) {
        LOG(WARNING) << "No item " << job->GetItemUid() << " for a single item job";
        return;
    }
    // From here on the job's prepared item counts: it receives the final output path and is the
    // one handed to the runner, while listItem served for the lookup.
    const std::shared_ptr<DataItem> item = job->PrepareItem(listItem);

    ioPath output = item->GetOutputPath();
    const bool overwrite = ReadSetting(Settings::overWriteExistingFiles, Settings::overWriteExistingFilesDefault);
    // With overwriting on, the path stays as it is unless it names the source itself: source
    // "C:\v\a.mp4" with output "c:\v\A.mp4" still goes through the renaming, or the run would
    // write over its own input. With overwriting off it goes through in every case. The path may
    // change there, so it is written back to the item.
    if (!overwrite || ComparablePath(item->GetSourcePath()) == ComparablePath(output)) {
        const auto preset = item->GetPreset();
        Core::UpdateFilePathIfExist({}, output.empty(), preset ? preset->GetOutputExtension() : std::string(), output);
        item->SetOutputPath(output);
    }

    // False leaves the output paths alone; this item got its own just above.
    if (!PrepareStart(false))
        return;

    const QString failure = StartFailureText(tr("Could not start conversion: unknown error occured. Contact "));
    if (!m_singleItemTranscoder->ReadyToStart()) {
        LOG(ERROR) << "Single item transcoder wasn't ready.";
        m_mainForm.ShowErrorBox(QString(), failure, Qt::RichText);
        return;
    }

    try {
        if (!m_whenCompleteActionSet && item->GetStatus() == DataItemStatusFinished)
            m_exportManager->ExportFile(item->GetUid());
        const Converter::SingleItemJobType type = job->Type();
        connect(job.get(), &SingleItemJob::StatusChanged, &m_mainForm, &MainForm::PreviewClipStatusUpdated);
        connect(job.get(), &SingleItemJob::ProgressChanged, &m_mainForm, &MainForm::PreviewClipProgressUpdated);
        connect(job.get(), &SingleItemJob::Aborted, this, &TranscoderMediator::AbortSingleItemJob);

        // Both callbacks only carry their report to the GUI thread, where the job lives; the
        // forwarder keeps them in the order the runner gave them.
        const bool outputExisted = Core::FileExists(output);
        m_singleItemTranscoder->SetOverwriteExistingFiles(overwrite);
        // The captured job pointer keeps the job alive until its result is handled, even when
        // m_currentJob has been cleared by then. outputExisted has to be read before Start, since
        // afterwards a file at that path may be the runner's own; the result handler decides by it
        // whether the file may be deleted.
        m_singleItemTranscoder->SetTranscondingResultCallback(
            [this, job, output, outputExisted](const ITranscoder::TranscondingResult& result) {
                m_forwarder.Forward([this, job, result, output, outputExisted] {
                    OnSingleItemJobResult(job, result, output, outputExisted);
                });
            });
        m_singleItemTranscoder->SetTotalProgressCallback([this, job](int percent, int remaining) {
            m_forwarder.Forward([job, percent, remaining] {
                job->SetProgress(Progress{percent, 0, static_cast<std::int64_t>(remaining)});
            });
        });
        // Set before Start, so the window shows a running job before the first progress report
        // comes in.
        job->SetStatus(true);
        emit TranscodingStarting();
        m_singleItemTranscoder->Start({item});

        auto parameters = GetTranscodingStatisticsParameters();
        // The common parameters describe the list's checked items; a job converts a single one, so
        // the count is replaced here and in the other reports of this kind.
        parameters.validCheckedItemsCount = 1;
        parameters.jobType = type;
        m_statistics->TrackConvertStarted(parameters);
        // Reached when Start has not thrown. After a failed start the slot stays empty and the
        // next request is not refused as a second job.
        m_currentJob = job;
    } catch (const std::exception& e) {
        LOG(ERROR) << "Exception has been caught while starting conversion. Details: " << boost::diagnostic_information(e);
        m_mainForm.ShowErrorBox(QString(), failure, Qt::RichText);
    }
}

// GUI thread, through the forwarder.
void TranscoderMediator::OnSingleItemJobResult(const std::shared_ptr<SingleItemJob>& job,
                                               const ITranscoder::TranscondingResult& result, const ioPath& output,
                                               bool outputExisted)
{
    // Success returns early; failure and abort share the clean-up below it. An abort reports just
    // the item here, because AbortSingleItemJob has already reported the stopped run as a whole.
    StatisticsHandler::TranscodingStatisticParameters itemReport;
    itemReport.itemUid = job->GetItemUid();

    if (!result.aborted && result.success) {
        job->SetProgress(Progress{100, 0, 0});
        // The job stays current until its end is shown, so a new one cannot start under it.
        QTimer::singleShot(kFinishedJobPauseMs, this, [this, job, outputs = result.outputs] {
            // The orchestrator is the timer's context object, so this is dropped if it is
            // destroyed during the pause.
            job->SetStatus(false);
            TellFoldersNotShown(&m_mainForm, RevealFilesByFolder(*m_desktop, outputs));
            job->SetProgress(Progress{0, 0, 0});
            // An abort during the pause clears the slot and a new job may take it; the comparison
            // keeps this job from clearing another one's entry.
            if (m_currentJob == job)
                m_currentJob.reset();
        });
        itemReport.success = true;
        m_statistics->TrackTranscodingFinished(itemReport);
        auto parameters = GetTranscodingStatisticsParameters();
        parameters.validCheckedItemsCount = 1;
        parameters.success = true;
        parameters.jobType = job->Type();
        m_statistics->TrackAllTranscodingFinish(parameters);
        // Runs at once, before the pause above is over, and gets the path chosen at the start
        // rather than the runner's list of outputs.
        job->OnSuccessfullyFinished(output);
        return;
    }

    // A newer job may already be shown in the window; the end of this one must not reach it.
    if (m_currentJob && m_currentJob != job)
        QObject::disconnect(job.get(), nullptr, &m_mainForm, nullptr);
    job->SetStatus(false);
    job->SetProgress(Progress{0, 0, 0});
    // Only what this run wrote goes: never a file that was there before, never the source.
    const auto source = m_model.GetItemByUid(job->GetItemUid());
    // A "clip.mp4" that was absent at the start and is half written when the job fails is removed;
    // one that was there at the start stays. If the item has left the list meanwhile, source is
    // null and the decision rests on outputExisted.
    if (!outputExisted && !output.empty() && Core::FileExists(output)
        && !(source && Core::IsSameFile(source->GetSourcePath(), output)))
        Core::RemoveFile(output);
    m_statistics->TrackTranscodingFinished(itemReport);
    if (!result.aborted) {
        LOG(WARNING) << "The single item job for file " << job->GetItemUid() << " failed";
        auto parameters = GetTranscodingStatisticsParameters();
        parameters.validCheckedItemsCount = 1;
        parameters.jobType = job->Type();
        m_statistics->TrackAllTranscodingFinish(parameters);
    }
    if (m_currentJob == job)
        m_currentJob.reset();
}

// Serves both the window's abort request and the job's own Aborted signal. The job's status and
// progress are not reset here; that happens when the runner's result reaches
// OnSingleItemJobResult.
void TranscoderMediator::AbortSingleItemJob()
{
    if (!m_currentJob || !m_currentJob->GetStatus())
        return;
    m_singleItemTranscoder->Stop();
    auto parameters = GetTranscodingStatisticsParameters();
    parameters.validCheckedItemsCount = 1;
    parameters.success = false;
    parameters.stopped = true;
    parameters.jobType = m_currentJob->Type();
    m_statistics->TrackAllTranscodingFinish(parameters);
    if (!WatchFolderEnabled())
        m_statistics->TrackStatOnTranscodingFinished(m_model.GetFirstItemUid());
    // Cleared last, as the job's type is needed for the report above. A result arriving later may
    // find the slot empty or taken by a newer job, which is why OnSingleItemJobResult compares
    // jobs before touching the window or the slot.
    m_currentJob.reset();
}

// Called through the subtitle proxy. It neither checks nor sets m_currentJob, so an extraction can
// run beside a one-item job.
void TranscoderMediator::ExtractSubtitlesTrack(std::uint32_t itemUid, std::size_t trackIndex, const std::string& codecID,
                                               const std::string& trackTitle)
{
    const auto listItem = m_model.GetItemByUid(itemUid);
    if (!listItem) {
        LOG(WARNING) << "No item " << itemUid << " to extract subtitles from";
        return;
    }
    const std::shared_ptr<DataItem> item = listItem->Clone(true);
    if (!m_destination->CreateDestinationDirectory(QString()))
        return;
    // The file goes into the folder of the item's output and its name is built from the item's
    // title, the track's title and the codec. Without a resulting path the request ends quietly.
    const auto target = SubtitleTrackFilePath(item->GetOutputPath().parent_path(), item->GetTitle(), trackTitle, codecID);
    if (!target)
        return;
    const auto format = SubtitleFormatForCodec(codecID);
    const QString failure = StartFailureText(tr("Could not extract subtitles: unknown error occured. Contact "));

    // The assignment lets go of the previous runner, which, as in DisconnectSingleItemJobs, waits
    // for an extraction still running.
    m_subtitleTranscoder = m_makeRunner();
    // No free name is looked for here, unlike in StartSingleItemJob: the runner does that itself
    // when it may not replace a file.
    m_subtitleTranscoder->SetOverwriteExistingFiles(
        ReadSetting(Settings::overWriteExistingFiles, Settings::overWriteExistingFilesDefault));
    if (!m_subtitleTranscoder->ReadyToStart()) {
        m_mainForm.ShowErrorBox(QString(), failure, Qt::RichText);
    } else {
        try {
            m_subtitleTranscoder->SetTranscondingResultCallback(
                [this, path = *target](const ITranscoder::TranscondingResult& result) {
                    m_forwarder.Forward([this, result, path] { OnSubtitlesExtracted(result, path); });
                });
            emit StartExtractSubtitles();
            m_subtitleTranscoder->ExtractSubtitles(item, static_cast<std::uint32_t>(trackIndex), *target, *format);
            // Counted after the call, so an extraction that throws on starting is not recorded as
            // started.
            m_statistics->TrackExtractSubtitles();
            m_statistics->TrackConvertStarted(GetTranscodingStatisticsParameters());
        } catch (const std::exception& e) {
            LOG(ERROR) << "Exception has been caught while starting conversion. Details: "
                       << boost::diagnostic_information(e);
            m_mainForm.ShowErrorBox(QString(), failure, Qt::RichText);
        }
    }
}

// GUI thread, through the forwarder.
void TranscoderMediator::OnSubtitlesExtracted(const ITranscoder::TranscondingResult& result, const ioPath& target)
{
    // An aborted or failed extraction ends without a message, and the proxy is not told of it.
    if (result.aborted || !result.success)
        return;
    // The runner takes another name where the file is there and may not be replaced.
    const ioPath written = result.outputs.empty() ? target : result.outputs.front();
    if (!RevealFolder(*m_desktop, written.parent_path().toQString(), {written.toQString()}))
        TellFoldersNotShown(&m_mainForm, {QDir::toNativeSeparators(written.parent_path().toQString())});
    // The proxy gets the name really written: if "movie.srt" was asked for and the runner reports
    // "movie (1).srt", the latter is passed on.
    if (m_subtitleProxy)
        m_subtitleProxy->ExtractCompleted(written);
}

}  // namespace Tavrin
