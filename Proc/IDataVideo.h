#pragma once
// One decoded video frame of the engine, shared by reference count between the decoder,
// the effects and the records that keep an image (watermarks). Format ids follow FFmpeg's
// AVPixelFormat numbering. A frame handed to others is treated as read-only.
#include "Conf/FrameInfo.h"

#include <boost/intrusive_ptr.hpp>
#include <boost/smart_ptr/intrusive_ref_counter.hpp>

#include <cstdint>

namespace Tavrin::Proc {

class IDataVideo : public boost::intrusive_ref_counter<IDataVideo, boost::thread_safe_counter> {
public:
    using SP = boost::intrusive_ptr<IDataVideo>;
    static constexpr int MAX_PLANES = 8;

    virtual ~IDataVideo() = default;

    virtual int32_t GetFormat() const = 0;
    virtual Conf::FrameInfo GetFrameInfo() const = 0;
    // Plane table: MAX_PLANES pointers and line sizes in bytes (unused entries null / 0).
    // A line size may be negative for bottom-up storage.
    virtual uint8_t* const* GetPlanes() const = 0;
    virtual const int32_t* GetLineSizes() const = 0;
};

}  // namespace Tavrin::Proc
