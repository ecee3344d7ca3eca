#pragma once
// The image-watermark page's description, kept with its watermark mixer.
#include "Proc/Settings/Settings.h"

#include <string>

namespace Tavrin::Proc {

class ImageWatermarkSettings : public SettingsT<ImageWatermarkSettings> {
public:
    static constexpr const char* CLASS_ID = "$$IMAGE_WATERMARK_SETTINGS$$";

    // UTF-8 path of the image file.
    const std::string& GetFilePath() const { return m_filePath; }
    void SetFilePath(const std::string& path) { m_filePath = path; }
    bool GetKeepAspectRatio() const { return m_keepAspectRatio; }
    void SetKeepAspectRatio(bool keep) { m_keepAspectRatio = keep; }

    bool IsEmpty() const override { return m_filePath.empty(); }
    bool operator==(const ImageWatermarkSettings& o) const
    {
        return m_filePath == o.m_filePath && m_keepAspectRatio == o.m_keepAspectRatio;
    }

private:
    std::string m_filePath;
    bool m_keepAspectRatio = true;
};

}  // namespace Tavrin::Proc
