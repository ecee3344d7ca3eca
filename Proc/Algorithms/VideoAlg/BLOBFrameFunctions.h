#pragma once
// Packed 8-bit frames to flat blobs (NCHW: planes one after another; NHWC: channels
// interleaved) and back. Bytes read as byte / 255; floats write as 0 below 0 or NaN,
// 255 from 1 up, otherwise value * 255 truncated.
#include "Proc/IDataVideo.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tavrin::Proc::VideoAlg {

// RGB24 (2) or BGR24 (3); channel order follows the frame.
std::vector<uint8_t> Make_NHWC_BLOB_FromRGB24Frame(const IDataVideo::SP& frame);
std::vector<float> Make_NCHW_BLOB_FromRGB24Frame(const IDataVideo::SP& frame);
std::vector<float> Make_NHWC_floatBLOB_FromRGB24Frame(const IDataVideo::SP& frame);
// RGBA (26): four planes, colour premultiplied by alpha, the fourth left zero.
std::vector<float> Make_NCHW_BLOB_FromRGBAFrame(IDataVideo::SP& frame);

// The data must fit the frame (width * channels within a line, height within the rows).
void FillFrameDataFrom_NHWC_BLOB(const IDataVideo::SP& frame, const uint8_t* data, size_t width, size_t height,
                                 size_t channels);
void FillFrameDataFrom_NHWC_BLOB(const IDataVideo::SP& frame, const float* data, size_t width, size_t height,
                                 size_t channels);
void FillFrameDataFrom_NCHW_BLOB(const IDataVideo::SP& frame, const float* data, size_t width, size_t height,
                                 size_t channels);
void FillAlphaChannelToRGBAFrameFrom_NCHW_BLOB(const IDataVideo::SP& frame, const float* data, size_t width,
                                               size_t height);

uint8_t FloatToByte(float value);

}  // namespace Tavrin::Proc::VideoAlg
