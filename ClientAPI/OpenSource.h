#pragma once
// Opens a local media file (video, audio or a still image) for reading.
#include "ClientAPI/ISourceReader.h"
#include "Core/ioPath.h"
#include "Proc/ProcException.h"

namespace Tavrin::ClientAPI {

// The source could not be opened as media. A processing failure, so that whoever handles
// an undecodable picture also handles a file that is none.
TAVRIN_DECLARE_EXCEPTION(SourceOpenException, Proc::ProcException);

// Throws SourceOpenException for a missing or unreadable path, anything but a regular
// file, and content that no demuxer recognises.
ISourceReader::SP OpenSource(const ioPath& path);

}  // namespace Tavrin::ClientAPI
