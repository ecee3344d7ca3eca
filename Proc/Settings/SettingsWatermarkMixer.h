#pragma once
// An image laid over the picture (a watermark, or a rendered caption) at (x, y) output
// pixels, scaled to the frame size given with it, with alpha 0..255 (255 opaque). The
// editor record is the page's own description (CaptionsSettings, ImageWatermarkSettings)
// kept for later editing. Clone copies the editor record deeply and shares the image,
// which nobody changes once set.
#include "Shared/FrameInfo.h"
#include "Proc/IDataVideo.h"
#include "Proc/Settings/Settings.h"

#include <cstdint>

namespace Tavrin::Proc {

class SettingsWatermarkMixer : public SettingsT<SettingsWatermarkMixer> {
public:
    static constexpr const char* CLASS_ID = "$$WATERMARK_MIXER$$";

    SettingsWatermarkMixer() = default;
    SettingsWatermarkMixer(const SettingsWatermarkMixer& other);
    SettingsWatermarkMixer& operator=(const SettingsWatermarkMixer& other);

    // The image and the size (and pixel aspect) it takes in the output.
    void SetImage(const IDataVideo::SP& image, const Conf::FrameInfo& frame);
    // The image as set; the frame argument is accepted for symmetry and not used.
    IDataVideo::SP GetImage(const Conf::FrameInfo& frame = {}) const;
    const Conf::FrameInfo& GetFrameInfo() const { return m_frame; }

    // Whether the overlay is drawn; on by default.
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    int32_t GetX() const { return m_x; }
    int32_t GetY() const { return m_y; }
    void SetPosition(int32_t x, int32_t y);
    // The size of the picture the position and the frame were measured on; the conversion
    // maps them onto the picture it overlays when a later edit (a crop, a turn) changed its
    // size. 0 x 0 when not known: then they are taken as they are.
    std::uint32_t GetPlacedOnWidth() const { return m_placedOnWidth; }
    std::uint32_t GetPlacedOnHeight() const { return m_placedOnHeight; }
    void SetPlacedOn(std::uint32_t width, std::uint32_t height);
    int32_t GetAlpha() const { return m_alpha; }
    void SetAlpha(int32_t alpha) { m_alpha = alpha; }
    const SettingsPtr& GetEditorSettings() const { return m_editorSettings; }
    void SetEditorSettings(const SettingsPtr& settings) { m_editorSettings = settings; }

    bool IsEmpty() const override { return !m_image; }
    // The image compares by identity.
    bool operator==(const SettingsWatermarkMixer& o) const;

private:
    IDataVideo::SP m_image;
    Conf::FrameInfo m_frame;
    bool m_enabled = true;
    int32_t m_x = 0;
    int32_t m_y = 0;
    std::uint32_t m_placedOnWidth = 0;
    std::uint32_t m_placedOnHeight = 0;
    int32_t m_alpha = 255;
    SettingsPtr m_editorSettings;
};

}  // namespace Tavrin::Proc
