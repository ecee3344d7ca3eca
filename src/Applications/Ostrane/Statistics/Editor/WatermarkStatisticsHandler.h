/*
 * Notes two kinds of change to the image watermark, without their values or number: moving it
 * three times still sends a single YES. The On methods raise the marks and only ClearStatistics
 * lowers them, on Reset or after sending.
 */
#pragma once
// What the image watermark page changed in its session.
#include "src/Applications/Ostrane/Statistics/Editor/EditorTabStatisticsHandler.h"

namespace Tavrin::Converter {

class WatermarkStatisticsHandler : public EditorTabStatisticsHandler {
public:
    static WatermarkStatisticsHandler& GetInstance();
    std::string GetTabName() const override { return "IMAGE_WATERMARK"; }

    void OnWatermarkMoved() { m_watermarkMoved = true; }
    void OnTransparencyChanged() { m_transparencyChanged = true; }

protected:
    void FillStatistics(std::map<std::string, std::string>& parameters) override;
    void ClearStatistics() override;

private:
    WatermarkStatisticsHandler() = default;

    bool m_watermarkMoved = false;
    bool m_transparencyChanged = false;
};

}  // namespace Tavrin::Converter
