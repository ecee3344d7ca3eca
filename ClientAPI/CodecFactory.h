#pragma once
// The engine's codec factory on libavcodec. Video streams it makes decode to RGBA
// frames (format 26, straight alpha), with the source's pixel aspect.
#include "Proc/ICodecFactory.h"

#include <memory>

namespace Tavrin::ClientAPI {

std::shared_ptr<Proc::ICodecFactory> CreateCodecFactory();

}  // namespace Tavrin::ClientAPI
