#pragma once
// Resizing of the video: by the FFmpeg scaler with a custom scale factor, or by the
// neural upscaler (NEUROVANE) whose model bytes the record carries.
#include "Shared/ImplNames.h"
#include "Shared/IResize.h"
#include "Proc/Settings/Settings.h"

#include <cstdint>
#include <string>
#include <utility>

namespace Tavrin::Proc {

class SettingsResizer : public SettingsT<SettingsResizer> {
public:
    static constexpr const char* CLASS_ID = IResize::CLASS_ID;

    enum Mode : int32_t { MODE_NONE = 0, MODE_CUSTOM_SCALE = 1 };

    SettingsResizer() = default;

    // An ImplNames value; FFMPEG by default.
    const std::string& GetImplName() const { return m_implName; }
    void SetImplName(const std::string& name) { m_implName = name; }
    int32_t GetMode() const { return m_mode; }
    void SetMode(int32_t mode) { m_mode = mode; }
    double GetCustomScale() const { return m_customScale; }
    void SetCustomScale(double scale) { m_customScale = scale; }
    // Serialised model read by the NEUROVANE implementation.
    const std::string& GetModelData() const { return m_modelData; }
    void SetModelData(std::string data) { m_modelData = std::move(data); }

    bool operator==(const SettingsResizer& o) const;

private:
    std::string m_implName = ImplNames::FFMPEG;
    int32_t m_mode = MODE_NONE;
    double m_customScale = 1.0;
    std::string m_modelData;
};

}  // namespace Tavrin::Proc
