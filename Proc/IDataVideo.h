#pragma once
// One decoded video frame of the engine, shared by reference count between the decoder,
// the effects and the records that keep an image (watermarks). Format ids follow FFmpeg's
// AVPixelFormat numbering. A frame handed to others is treated as read-only.
// Implementations derive from RefCountImpl<IDataVideo>.
#include "Shared/FrameInfo.h"
#include "Core/RefCountable.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace Tavrin::Proc {

class IDataVideo : public IRefCountable {
public:
    using SP = boost::intrusive_ptr<IDataVideo>;
    static constexpr int MAX_PLANES = 8;

    virtual int32_t GetFormat() const = 0;
    virtual Conf::FrameInfo GetFrameInfo() const = 0;
    // Plane table: MAX_PLANES pointers and line sizes in bytes (unused entries null / 0).
    // A line size may be negative for bottom-up storage.
    virtual uint8_t* const* GetPlanes() const = 0;
    virtual const int32_t* GetLineSizes() const = 0;
};

}  // namespace Tavrin::Proc
