#pragma once
// Fills a portrait video into a landscape frame of the given size (blurred sides).
#include "Shared/FrameInfo.h"
#include "Proc/Settings/Settings.h"

namespace Tavrin::Proc {

class SettingsEffectFixVertVideo : public SettingsT<SettingsEffectFixVertVideo> {
public:
    static constexpr const char* CLASS_ID = "$$FIX_VERT_VIDEO$$";

    SettingsEffectFixVertVideo() = default;
    explicit SettingsEffectFixVertVideo(const Conf::FrameInfo& frame) : m_frame(frame) {}

    // The output frame: width, height, pixel aspect.
    const Conf::FrameInfo& GetFrameInfo() const { return m_frame; }
    void SetFrameInfo(const Conf::FrameInfo& frame) { m_frame = frame; }

    bool operator==(const SettingsEffectFixVertVideo& o) const { return m_frame == o.m_frame; }

private:
    Conf::FrameInfo m_frame;
};

}  // namespace Tavrin::Proc
