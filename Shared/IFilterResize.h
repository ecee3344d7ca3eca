#pragma once
// Names of the video resize filter: its node in a preset's stream description.
namespace Tavrin::Proc {

struct IFilterResize {
    static constexpr const char* CLASS_ID = "$$VIDEO_RESIZE$$";
};

}  // namespace Tavrin::Proc
