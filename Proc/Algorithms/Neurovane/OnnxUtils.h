#pragma once
// Float tensors over blobs of frames, and tensors written back into frames.
#include "Proc/Algorithms/Neurovane/OrtApi.h"
#include "Proc/IDataVideo.h"

#include <cstdint>
#include <vector>

namespace Tavrin::Proc::Onnx {

// `value` views `blob` without copying; moving the Tensor keeps the storage in place.
template <class T>
struct Tensor {
    Ort::Value value{nullptr};
    std::vector<T> blob;
};

// Shape 1, 3, height, width over the blob (a longer blob's extra values lie outside).
Tensor<float> MakeTensorFromRGB24Blob(int64_t width, int64_t height, std::vector<float>&& blob);
Tensor<float> MakeTensorAndBLOBFromRGB24Frame(IDataVideo::SP& frame);
Tensor<float> MakeTensorAndBLOBFromRGBAFrame(IDataVideo::SP& frame);

// The tensor must be float, N C H W, and fit the frame.
void FillFrameData(IDataVideo::SP frame, const Ort::Value& tensor);
void FillAlphaChannelToRGBA(IDataVideo::SP frame, const Ort::Value& tensor);

}  // namespace Tavrin::Proc::Onnx
