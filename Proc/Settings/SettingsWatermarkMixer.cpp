/*
 * Stores an overlay image with its placement, and defines what copying and comparing such a record
 * mean. The image pointer is shared between copies, while the editor record is cloned, so editing
 * a copy's description leaves the original's alone. Comparison follows the same split: the image
 * by pointer, the editor record by content.
 */
#include "Proc/Settings/SettingsWatermarkMixer.h"

namespace Tavrin::Proc {

// A record without editor settings has nothing to clone, so the copy gets a null pointer. A new
// field must be added here, in operator= and in operator==.
SettingsWatermarkMixer::SettingsWatermarkMixer(const SettingsWatermarkMixer& other)
    : SettingsT<SettingsWatermarkMixer>(other),
      m_image(other.m_image),
      m_frame(other.m_frame),
      m_enabled(other.m_enabled),
      m_x(other.m_x),
      m_y(other.m_y),
      m_placedOnWidth(other.m_placedOnWidth),
      m_placedOnHeight(other.m_placedOnHeight),
      m_alpha(other.m_alpha),
      m_editorSettings(other.m_editorSettings ? other.m_editorSettings->Clone() : nullptr)
{
}

SettingsWatermarkMixer& SettingsWatermarkMixer::operator=(const SettingsWatermarkMixer& other)
{
    if (this != &other) {
        m_image = other.m_image;
        m_frame = other.m_frame;
        m_enabled = other.m_enabled;
        m_x = other.m_x;
        m_y = other.m_y;
        m_placedOnWidth = other.m_placedOnWidth;
        m_placedOnHeight = other.m_placedOnHeight;
        m_alpha = other.m_alpha;
        m_editorSettings = other.m_editorSettings ? other.m_editorSettings->Clone() : nullptr;
    }
    return *this;
}

void SettingsWatermarkMixer::SetImage(const IDataVideo::SP& image, const Conf::FrameInfo& frame)
{
    m_image = image;
    m_frame = frame;
}

IDataVideo::SP SettingsWatermarkMixer::GetImage(const Conf::FrameInfo& /*frame*/) const
{
    return m_image;
}

void SettingsWatermarkMixer::SetPosition(int32_t x, int32_t y)
{
    m_x = x;
    m_y = y;
}

void SettingsWatermarkMixer::SetPlacedOn(std::uint32_t width, std::uint32_t height)
{
    m_placedOnWidth = width;
    m_placedOnHeight = height;
}

bool SettingsWatermarkMixer::operator==(const SettingsWatermarkMixer& o) const
{
    // Two missing editor records match, one missing and one present do not, and two present ones
    // are compared by content, so a clone still equals its original.
    const bool sameEditor = (!m_editorSettings && !o.m_editorSettings)
        || (m_editorSettings && o.m_editorSettings && m_editorSettings->IsEqualTo(*o.m_editorSettings));
    return m_image == o.m_image && m_frame == o.m_frame && m_enabled == o.m_enabled && m_x == o.m_x
        && m_y == o.m_y && m_placedOnWidth == o.m_placedOnWidth && m_placedOnHeight == o.m_placedOnHeight && m_alpha == o.m_alpha && sameEditor;
}

}  // namespace Tavrin::Proc
