/*
 * Holds the stabilisation page's latest settings until the base class sends and clears them.
 * Numbers are kept as given, without range checks, and a later call replaces an earlier one:
 * accuracy 4 and then 9 is sent as "9".
 */
#pragma once
// What the stabilisation page changed in its session.
#include "src/Applications/Ostrane/Statistics/Editor/EditorTabStatisticsHandler.h"

namespace Tavrin::Converter {

class StabilizationStatisticsHandler : public EditorTabStatisticsHandler {
public:
    static StabilizationStatisticsHandler& GetInstance();
    std::string GetTabName() const override { return "STABILIZATION"; }

    void SetAccuracy(int value) { m_accuracy = value; }
    void SetShaking(int value) { m_shaking = value; }
    void SetRadius(int value) { m_radius = value; }
    void SetSmoothing(int value) { m_smoothing = value; }
    // The stabiliser's edge cropping: 0 none, 1 fixed, 2 adaptive.
    void SetEdgeCropping(int optimalZooming);

protected:
    void FillStatistics(std::map<std::string, std::string>& parameters) override;
    void ClearStatistics() override;

private:
    StabilizationStatisticsHandler() = default;

    std::optional<int> m_accuracy;
    std::optional<int> m_shaking;
    std::optional<int> m_radius;
    std::optional<int> m_smoothing;
    // Kept as the text to be sent, since SetEdgeCropping translates the number on arrival.
    std::optional<std::string> m_edgeCropping;
};

}  // namespace Tavrin::Converter
