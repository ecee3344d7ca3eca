/*
 * Turns notifications of the upscaling window and its controller into tracker events. Plain events
 * go through Send with no parameters. Start and success instead register a filler holding their
 * values and then send, so that the tracker can collect the parameters from it. The chosen factor
 * and the two resolution callbacks are shared state, read when an event is made. Without a tracker
 * no event is sent.
 */
#include "src/Applications/Ostrane/Statistics/UpscalingStatisticsHandler.h"

#include "App/Tracking/IDataFiller.h"

#include <map>
#include <memory>

namespace Tavrin::Converter::AIUpscaling::Adapters {

namespace {

const std::string UPSCALING_WINDOW_OPEN_EVENT = "UPSCALING_WINDOW_OPEN";
const std::string UPSCALING_WINDOW_CLOSE_EVENT = "UPSCALING_WINDOW_CLOSED";
const std::string UPSCALING_START_EVENT = "UPSCALING_START";
const std::string UPSCALING_ADD_FILE_EVENT = "UPSCALING_ADD_FILE";
const std::string UPSCALING_STOPPED_EVENT = "UPSCALING_STOPPED";
const std::string UPSCALING_SUCCESS_EVENT = "UPSCALING_SUCCESS";
const std::string SCALE_KEY = "MULTI";
const std::string RESOLUTION_WIDTH_KEY = "RESOLUTION_WIDTH";
const std::string RESOLUTION_HEIGHT_KEY = "RESOLUTION_HEIGHT";

// Adds its entries where the event has none of its own.
class UpscalingFiller : public Tracking::IDataFiller {
public:
    explicit UpscalingFiller(std::map<std::string, std::string> values) : m_values(std::move(values)) {}
    void appendParams(std::map<std::string, std::string>& params) override
    {
        // insert leaves an existing key alone, so values already in params win over these.
        for (const auto& entry : m_values)
            params.insert(entry);
    }

private:
    std::map<std::string, std::string> m_values;
};

std::map<std::string, std::string> ResolutionParameters(const QSize& size)
{
    // A default QSize is -1 by -1. Clamping first reports it as 0 by 0; a bare cast to unsigned
    // would turn -1 into 4294967295.
    return {{RESOLUTION_WIDTH_KEY, std::to_string(static_cast<unsigned>(std::max(0, size.width())))},
            {RESOLUTION_HEIGHT_KEY, std::to_string(static_cast<unsigned>(std::max(0, size.height())))}};
}

}  // namespace

StatisticsHandler& StatisticsHandler::GetInstance()
{
    static StatisticsHandler instance;
    return instance;
}

std::string StatisticsHandler::FactorName(int factor)
{
    switch (factor) {
    case X4: return "x4";
    case X8: return "x8";
    // X2, None and unknown values all end here, so a start with no factor chosen is reported as
    // x2.
    default: return "x2";
    }
}

void StatisticsHandler::Deinit()
{
    // Dropping the tracker silences later notifications until Init is called again.
    m_tracker.reset();
    m_input = {};
    m_output = {};
}

void StatisticsHandler::SetFrameResolutions(Resolution input, Resolution output)
{
    m_input = std::move(input);
    m_output = std::move(output);
}

void StatisticsHandler::Send(const std::string& name)
{
    if (m_tracker)
        m_tracker->SendEvent(name, {});
}

void StatisticsHandler::OnShowWindow() { Send(UPSCALING_WINDOW_OPEN_EVENT); }

void StatisticsHandler::OnCloseWindow()
{
    Send(UPSCALING_WINDOW_CLOSE_EVENT);
    m_factor = None;
}

void StatisticsHandler::OnAddFile() { Send(UPSCALING_ADD_FILE_EVENT); }

void StatisticsHandler::OnUpscaleStopRequested() { Send(UPSCALING_STOPPED_EVENT); }

void StatisticsHandler::OnUpscalingStarted()
{
    if (!m_tracker)
        return;
    // The callback is asked now, so the size is the one at the start; an unset callback gives 0 by
    // 0.
    std::map<std::string, std::string> values = ResolutionParameters(m_input ? m_input() : QSize());
    values[SCALE_KEY] = FactorName(m_factor);
    // Only this start's filler: an earlier one would keep its values first.
    m_tracker->ClearEvent(UPSCALING_START_EVENT);
    // The filler must be registered before the send below, which itself passes no values.
    m_tracker->RegisterFiller(UPSCALING_START_EVENT, std::make_shared<UpscalingFiller>(std::move(values)));
    m_tracker->SendEvent(UPSCALING_START_EVENT, {});
}

void StatisticsHandler::OnUpscalingSuccessCompleted()
{
    if (!m_tracker)
        return;
    // Clears the previous success's filler, for the same reason as at the start.
    m_tracker->ClearEvent(UPSCALING_SUCCESS_EVENT);
    m_tracker->RegisterFiller(UPSCALING_SUCCESS_EVENT,
                              std::make_shared<UpscalingFiller>(ResolutionParameters(m_output ? m_output() : QSize())));
    m_tracker->SendEvent(UPSCALING_SUCCESS_EVENT, {});
    m_factor = None;
}

}  // namespace Tavrin::Converter::AIUpscaling::Adapters
