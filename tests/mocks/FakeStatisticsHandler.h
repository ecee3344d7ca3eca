#pragma once
// A statistics hub that keeps every batch report.
#include "src/Applications/Ostrane/Statistics/StatisticsHandler.h"

#include <vector>

namespace Tavrin::Test {

class FakeStatisticsHandler : public StatisticsHandler {
public:
    using StatisticsHandler::StatisticsHandler;
    using Parameters = TranscodingStatisticParameters;

    void TrackConvertStarted(const Parameters& p) override { started.push_back(p); }
    void TrackAllTranscodingFinish(const Parameters& p) override { finished.push_back(p); }
    void TrackStatOnTranscodingFinished(std::uint32_t uid) override { firstItemReports.push_back(uid); }

    std::vector<Parameters> started;
    std::vector<Parameters> finished;
    std::vector<std::uint32_t> firstItemReports;
};

}  // namespace Tavrin::Test
