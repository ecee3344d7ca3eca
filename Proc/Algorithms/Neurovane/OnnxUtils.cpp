/*
 * Wraps float blobs made from frames as ONNX tensors, and writes tensors back into frames. The
 * pixel work is done by the VideoAlg functions; this code adds the shape, the storage that a
 * tensor views, and the checks on tensors coming back, which pass through ReadShape before their
 * data is used.
 */
#include "Proc/Algorithms/Neurovane/OnnxUtils.h"

#include "Proc/Algorithms/VideoAlg/BLOBFrameFunctions.h"
#include "Proc/ProcException.h"

#include <cstdlib>

namespace Tavrin::Proc::Onnx {

namespace {

struct Shape {
    const float* data = nullptr;
    size_t channels = 0;
    size_t height = 0;
    size_t width = 0;
};

// Reading four dimensions of a tensor that has fewer, or writing a larger one than the frame
// holds, would go past the memory: both are refused.
Shape ReadShape(const IDataVideo::SP& frame, const Ort::Value& tensor)
{
    Ort::TensorTypeAndShapeInfo info = tensor.GetTensorTypeAndShapeInfo();
    if (info.GetElementType() != ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT)
        TAVRIN_THROW(AnalyzerException, "Unsupported data type.");
    const std::vector<int64_t> dims = info.GetShape();
    // A negative dimension would turn into a huge size_t in the casts below.
    if (dims.size() != 4 || dims[1] < 0 || dims[2] < 0 || dims[3] < 0)
        TAVRIN_THROW(AnalyzerException, "Invalid tensor shape: four dimensions expected.");
    Shape s;
    s.channels = static_cast<size_t>(dims[1]);
    s.height = static_cast<size_t>(dims[2]);
    s.width = static_cast<size_t>(dims[3]);
    s.data = tensor.GetTensorData<float>();
    if (frame) {
        // The line size may be negative, so its absolute value is the room in a line. At one byte
        // per value, 640 pixels of 3 channels need 1920 bytes.
        const size_t line = static_cast<size_t>(std::abs(frame->GetLineSizes()[0]));
        if (s.width * s.channels > line || s.height > frame->GetFrameInfo().height)
            TAVRIN_THROW(AnalyzerException, "Tensor does not fit the frame.");
    }
    return s;
}

}  // namespace

Tensor<float> MakeTensorFromRGB24Blob(int64_t width, int64_t height, std::vector<float>&& blob)
{
    // A tensor can be made before any model is loaded, and the Ort calls below need the API table.
    EnsureOrtApi();
    Tensor<float> tensor;
    // Moved in first, because the value created below points into this vector's storage.
    tensor.blob = std::move(blob);
    Ort::MemoryInfo memory = Ort::MemoryInfo::CreateCpu(OrtDeviceAllocator, OrtMemTypeCPU);
    const int64_t shape[4] = {1, 3, height, width};
    tensor.value = Ort::Value::CreateTensor<float>(memory, tensor.blob.data(), tensor.blob.size(), shape, 4);
    return tensor;
}

Tensor<float> MakeTensorAndBLOBFromRGB24Frame(IDataVideo::SP& frame)
{
    // Throws on a null frame, so it has to come before GetFrameInfo.
    std::vector<float> blob = VideoAlg::Make_NCHW_BLOB_FromRGB24Frame(frame);
    const Conf::FrameInfo info = frame->GetFrameInfo();
    return MakeTensorFromRGB24Blob(info.width, info.height, std::move(blob));
}

Tensor<float> MakeTensorAndBLOBFromRGBAFrame(IDataVideo::SP& frame)
{
    // This blob has four planes and the tensor covers three: for 2 x 2 pixels, 12 of the 16
    // floats.
    std::vector<float> blob = VideoAlg::Make_NCHW_BLOB_FromRGBAFrame(frame);
    const Conf::FrameInfo info = frame->GetFrameInfo();
    return MakeTensorFromRGB24Blob(info.width, info.height, std::move(blob));
}

void FillFrameData(IDataVideo::SP frame, const Ort::Value& tensor)
{
    const Shape s = ReadShape(frame, tensor);
    VideoAlg::FillFrameDataFrom_NCHW_BLOB(frame, s.data, s.width, s.height, s.channels);
}

void FillAlphaChannelToRGBA(IDataVideo::SP frame, const Ort::Value& tensor)
{
    // No frame is passed, as one channel says nothing about the room RGBA needs; the fill function
    // checks that with 4 bytes per pixel.
    const Shape s = ReadShape(nullptr, tensor);
    if (s.channels != 1)
        TAVRIN_THROW(AnalyzerException, "Invalid tesor shape for alpha channel frame data.");
    VideoAlg::FillAlphaChannelToRGBAFrameFrom_NCHW_BLOB(frame, s.data, s.width, s.height);
}

}  // namespace Tavrin::Proc::Onnx
