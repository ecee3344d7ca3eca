#include "Transcoder/SizePrediction/ItemSizePredictorFactory.h"

#include "Conf/FormatSupport.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/ModelItemWithStreams.h"

#include <QMetaObject>
#include <QObject>

#include <glog/logging.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

namespace Tavrin::Converter {
namespace {

std::optional<std::uint64_t> PredictSize(const std::shared_ptr<DataItem>& item)
{
    const auto model = item->GetModelItemWithStreams();
    const TrimmedPreset preset = item->GetTrimmedPreset();
    std::int64_t duration = item->GetDestinationDuration(true);
    // A picture has no length of its own: its bits are asked for over one second.
    if (duration <= 0 && Conf::IsImageContainer(preset.GetFormatId()))
        duration = 1000000;
    if (!model || preset.IsEmpty() || duration <= 0)
        return std::nullopt;
    const auto [low, high] = model->EstimateBitrate(preset, false, item->IsTranscodingFeaturesEstimated(), duration);
    if (high <= 0)
        return std::nullopt;
    // A variable bitrate comes as a range around what the quality should give: its middle.
    const double bitsPerSecond = (static_cast<double>(low) + static_cast<double>(high)) / 2;
    return static_cast<std::uint64_t>(bitsPerSecond * static_cast<double>(duration) / 1000000.0 / 8.0);
}

class StreamSizePredictor : public IItemSizePredictor {
public:
    StreamSizePredictor() : m_context(std::make_unique<QObject>()) {}

    ~StreamSizePredictor() override
    {
        // Answers still queued find the context gone and are dropped.
        ++m_generation;
        if (m_worker.joinable())
            m_worker.join();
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
        m_item = item;
        if (!item) {
            ++m_generation;
            m_status = None;
            m_size = 0;
        }
    }

    void Start() override
    {
        if (m_worker.joinable())
            m_worker.join();
        const std::uint64_t generation = ++m_generation;
        m_status = Predicting;
        std::shared_ptr<DataItem> item = m_item;
        QObject* context = m_context.get();
        m_worker = std::thread([this, item, generation, context] {
            std::optional<std::uint64_t> size;
            try {
                if (item)
                    size = PredictSize(item);
            } catch (const std::exception& e) {
                LOG(WARNING) << "Size prediction failed: " << e.what();
            }
            // Delivered on the predictor's thread; a newer Start or the destructor makes it stale.
            QMetaObject::invokeMethod(
                context, [this, generation, size] { Deliver(generation, size); }, Qt::QueuedConnection);
        });
    }

    Status GetStatus() const override { return m_status; }
    unsigned long GetSize() const override { return static_cast<unsigned long>(m_size); }

private:
    void Deliver(std::uint64_t generation, std::optional<std::uint64_t> size)
    {
        if (generation != m_generation)
            return;
        m_status = size ? Ready : None;
        m_size = size.value_or(0);
        if (m_observer)
            m_observer->OnSizePredicted(size.has_value(), static_cast<unsigned long>(m_size));
    }

    std::unique_ptr<QObject> m_context;
    IItemSizePredictorObserver* m_observer = nullptr;
    std::shared_ptr<DataItem> m_item;
    std::atomic<std::uint64_t> m_generation{0};
    Status m_status = None;
    std::uint64_t m_size = 0;
    std::thread m_worker;
};

}  // namespace

std::shared_ptr<IItemSizePredictor> ItemSizePredictorFactory::CreateStreamSizePredictor()
{
    return std::make_shared<StreamSizePredictor>();
}

}  // namespace Tavrin::Converter
