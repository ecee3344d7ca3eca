/*
 * Predicts an output's size by really encoding parts of the item into a temporary folder and
 * scaling the bytes. Start stamps each request with a new generation number and leaves it in a
 * one-place slot, from which a single worker thread takes it. The worker encodes without holding
 * the lock, then queues the answer back to the thread that made the predictor. The generation is
 * compared before an encode, before queueing and again on delivery, so a replaced request ends
 * without reaching the observer.
 */
#include "Transcoder/SizePrediction/ItemSizePredictorFactory.h"

#include "Conf/FormatSupport.h"
#include "Engine/TranscodePipeline.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/Runner/JobBuilder.h"
#include "Transcoder/SizePrediction/SampleSpans.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QObject>
#include <QTemporaryDir>

#include <glog/logging.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

namespace Tavrin::Converter {
namespace {

constexpr int kSamples = 3;
constexpr std::int64_t kSampleUs = 2000000;

// Between the predictor (GUI thread) and its worker.
struct Shared {
    // Guards the fields below, which both threads use; the predictor's own status, size and
    // observer stay on its thread and need no lock.
    std::mutex mutex;
    std::condition_variable wake;
    std::shared_ptr<DataItem> pending;
    // Travels with the pending item, so the worker can tell later whether this request is still
    // the newest.
    std::uint64_t pendingGeneration = 0;
    bool hasPending = false;
    bool stop = false;
    std::uint64_t newest = 0;                    // the generation whose answer is wanted
    Engine::ITranscodePipeline* running = nullptr;  // aborted when its answer is no longer wanted

    bool Wanted(std::uint64_t generation)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return !stop && generation == newest;
    }
};

// Encodes the job into a scratch file and gives its size; nothing when it failed or the
// answer stopped being wanted.
std::optional<std::uint64_t> EncodedSize(Engine::TranscodeJob job, const QString& path, Shared& shared, std::uint64_t generation)
{
    job.output = ioPath::from(path);
    // The samples of one prediction are written to the same path in turn, so each one replaces the
    // file before it.
    job.overwrite = true;
    Engine::TranscodePipeline pipeline;
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        // Checked and published under one lock: a newer Start either makes this test fail or finds
        // the pipeline in running and can abort it.
        if (shared.stop || generation != shared.newest)
            return std::nullopt;
        shared.running = &pipeline;
    }
    const Engine::TranscodeResult result = pipeline.Run(job);
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.running = nullptr;
    }
    if (!result.Succeeded()) {
        // An abort is the normal end of a replaced request, so it is not worth a warning.
        if (result.code != Proc::OPERATION_ABORTED)
            LOG(WARNING) << "A size sample did not encode: " << result.description;
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(QFileInfo(path).size());
}

// Encodes a few short stretches of the item with its settings and scales what they took
// to the output's length; a short item or a picture is encoded whole.
std::optional<std::uint64_t> PredictSize(const std::shared_ptr<DataItem>& item, Shared& shared, std::uint64_t generation)
{
    const TrimmedPreset preset = item->GetTrimmedPreset();
    if (preset.IsEmpty())
        return std::nullopt;
    // Removes the folder and the sample in it on every way out of the function.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return std::nullopt;
    std::string extension = item->GetOutputPath().extension().utf8string();
    if (extension.empty())
        extension = ".out";
    const QString path = scratch.filePath(QString::fromStdString("sample" + extension));
    const Runner::BuiltJob built = Runner::BuildJob({item}, preset, ioPath::from(path), {});
    if (!built.Ok()) {
        LOG(WARNING) << "No size sample can be made: " << built.error.GetErrorDescription();
        return std::nullopt;
    }
    const std::int64_t duration = item->GetDestinationDuration(true);
    std::vector<std::vector<Engine::TimeSpan>> samples;
    // Sampling replaces the kept spans of the one input, so a job with several inputs is encoded
    // whole, as is an image container.
    if (built.job.inputs.size() == 1 && !Conf::IsImageContainer(preset.GetFormatId()))
        samples = SampleSpans(built.job.inputs.front().filters.keep, duration, kSamples, kSampleUs);
    if (samples.empty())
        return EncodedSize(built.job, path, shared, generation);

    std::uint64_t bytes = 0;
    std::int64_t sampled = 0;
    for (const auto& spans : samples) {
        Engine::TranscodeJob job = built.job;
        job.inputs.front().filters.keep = spans;
        const auto size = EncodedSize(job, path, shared, generation);
        // One missing sample gives up the whole prediction, since a partial sum would be scaled as
        // if it were complete.
        if (!size)
            return std::nullopt;
        bytes += *size;
        // Adds up the real span lengths, because a sample may consist of several spans.
        for (const Engine::TimeSpan& span : spans)
            sampled += span.endUs - span.startUs;
    }
    if (sampled <= 0)
        return std::nullopt;
    // Bytes per sampled microsecond times the full length: 3,000,000 bytes from 6 s of samples of
    // a 60 s output give 30,000,000. Working in double keeps the product from overflowing an
    // integer.
    return static_cast<std::uint64_t>(static_cast<double>(bytes) * static_cast<double>(duration) / static_cast<double>(sampled));
}

class SampledSizePredictor : public IItemSizePredictor {
public:
    SampledSizePredictor() : m_context(std::make_unique<QObject>()), m_shared(std::make_shared<Shared>()) {}

    // The order matters: stop is set and a running encode aborted under the lock, then the worker
    // is woken and joined. Only after that may the context go, because the worker posts to it and
    // uses this object.
    ~SampledSizePredictor() override
    {
        {
            std::lock_guard<std::mutex> lock(m_shared->mutex);
            m_shared->stop = true;
            if (m_shared->running)
                m_shared->running->Abort();
        }
        m_shared->wake.notify_all();
        if (m_worker.joinable())
            m_worker.join();
        // Answers still queued find the context gone and are dropped.
        m_context.reset();
    }

    void RegisterObserver(IItemSizePredictorObserver* observer) override { m_observer = observer; }

    void UnregisterObserver(IItemSizePredictorObserver* observer) override
    {
        if (m_observer == observer)
            m_observer = nullptr;
    }

    void SetItem(const std::shared_ptr<DataItem>& item) override
    {
        // Setting another item does not withdraw a running request; only a null item or the next
        // Start does.
        m_item = item;
        if (!item) {
            Supersede();
            m_status = None;
            m_size = 0;
        }
    }

    void Start() override
    {
        const std::uint64_t generation = Supersede();
        m_status = Predicting;
        QObject* context = m_context.get();
        // A size already predicted for exactly these settings (the row's or another
        // editor's) is given again without encoding.
        if (m_item && m_item->IsPredictedSizeSet()) {
            const std::uint64_t known = m_item->GetPredictedSize();
            // Queued even though the size is known, so the observer is not called from inside
            // Start.
            QMetaObject::invokeMethod(
                context, [this, generation, known] { Deliver(generation, known); }, Qt::QueuedConnection);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(m_shared->mutex);
            m_shared->pending = m_item;
            m_shared->pendingGeneration = generation;
            m_shared->hasPending = true;
        }
        m_shared->wake.notify_one();
        // The thread starts with the first request that needs encoding and then serves all later
        // ones. The slot is filled beforehand, so a wake-up sent before the thread waits is not
        // lost.
        if (!m_worker.joinable())
            m_worker = std::thread([this, context] { Work(context); });
    }

    Status GetStatus() const override { return m_status; }
    unsigned long GetSize() const override { return static_cast<unsigned long>(m_size); }

private:
    // Makes every earlier request's answer unwanted and stops the encode running for one.
    std::uint64_t Supersede()
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        // With two quick Starts the numbers are 1 and 2; newest is then 2, and an answer stamped 1
        // is dropped.
        const std::uint64_t generation = ++m_shared->newest;
        m_shared->hasPending = false;
        m_shared->pending.reset();
        if (m_shared->running)
            m_shared->running->Abort();
        return generation;
    }

    void Work(QObject* context)
    {
        const std::shared_ptr<Shared> shared = m_shared;
        for (;;) {
            std::shared_ptr<DataItem> item;
            std::uint64_t generation = 0;
            {
                std::unique_lock<std::mutex> lock(shared->mutex);
                // The condition is tested before sleeping and after each wake-up, which covers
                // early and spurious ones.
                shared->wake.wait(lock, [&] { return shared->stop || shared->hasPending; });
                if (shared->stop)
                    return;
                item = std::move(shared->pending);
                generation = shared->pendingGeneration;
                shared->hasPending = false;
            }
            std::optional<std::uint64_t> size;
            try {
                // A null item leaves the size empty and is still answered, as a failure.
                if (item)
                    size = PredictSize(item, *shared, generation);
            } catch (const std::exception& e) {
                // An exception leaving the thread function would end the process, so it becomes a
                // failed prediction.
                LOG(WARNING) << "Size prediction failed: " << e.what();
            }
            if (!shared->Wanted(generation))
                continue;
            // Delivered on the predictor's thread; a newer Start or the destructor makes it stale.
            QMetaObject::invokeMethod(
                context, [this, generation, size] { Deliver(generation, size); }, Qt::QueuedConnection);
        }
    }

    void Deliver(std::uint64_t generation, std::optional<std::uint64_t> size)
    {
        // Asked again here because a newer Start may have run while this call waited in the event
        // queue.
        if (!m_shared->Wanted(generation))
            return;
        // Status and size are stored before the observer is called, so it can read them through
        // the getters.
        m_status = size ? Ready : None;
        m_size = size.value_or(0);
        if (m_observer)
            m_observer->OnSizePredicted(size.has_value(), static_cast<unsigned long>(m_size));
    }

    // Lives on the thread that made the predictor, which is what brings the queued calls there.
    std::unique_ptr<QObject> m_context;
    std::shared_ptr<Shared> m_shared;
    IItemSizePredictorObserver* m_observer = nullptr;
    std::shared_ptr<DataItem> m_item;
    Status m_status = None;
    std::uint64_t m_size = 0;
    std::thread m_worker;
};

}  // namespace

std::shared_ptr<IItemSizePredictor> ItemSizePredictorFactory::CreateStreamSizePredictor()
{
    return std::make_shared<SampledSizePredictor>();
}

}  // namespace Tavrin::Converter
