#pragma once
// An image file (BMP, GIF, JPEG, PNG, PBM, PGM, PPM, TIFF...) decoded to the one frame a
// watermark or a rendered caption lays over the picture.
#include "Core/ioPath.h"
#include "Proc/ICodecFactory.h"
#include "Proc/IDataVideo.h"

namespace Tavrin::ClientAPI {

// Opens the file, decodes the first picture of its first stream through the factory's
// video stream and returns it (RGBA with the factory of CreateCodecFactory). Throws
// Proc::ProcException "Can't get watermark" when no frame comes out; SourceOpenException
// (also a ProcException) when the file cannot be opened.
Proc::IDataVideo::SP DecodeWatermarkImage(const ioPath& path, Proc::ICodecFactory& factory);

}  // namespace Tavrin::ClientAPI
