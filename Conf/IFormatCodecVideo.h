#pragma once
// A video codec description (tree named TAG_FORMAT_CODEC_VIDEO).
#include "Shared/FrameInfo.h"
#include "Conf/IFormatCodec.h"

#include <memory>

namespace Tavrin::Conf {

class IFormatCodecVideo : public IFormatCodec {
public:
    static inline const std::string TAG_FORMAT_CODEC_VIDEO = "$$FORMAT_CODEC_VIDEO$$";
    // int64 pixels.
    static inline const std::string TAG_WIDTH = "width";
    static inline const std::string TAG_HEIGHT = "height";
    // int64 pixel aspect x:y.
    static inline const std::string TAG_ASPECTX = "aspect_x";
    static inline const std::string TAG_ASPECTY = "aspect_y";
    // Frame rate: a node with int64 children TAG_NUM and TAG_DEN.
    static inline const std::string TAG_FPS = "fps";
    static inline const std::string TAG_NUM = "num";
    static inline const std::string TAG_DEN = "den";
    // FFmpeg pixel format name ("yuv420p").
    static inline const std::string TAG_PIXEL_FORMAT = "pixelFormat";

    static inline const std::string CODEC_ID_H264 = "h264";
    static inline const std::string CODEC_ID_H265 = "hevc";
    static inline const std::string CODEC_ID_MPEG1VIDEO = "mpeg1video";
    static inline const std::string CODEC_ID_MPEG2VIDEO = "mpeg2video";
    static inline const std::string CODEC_ID_MPEG4 = "mpeg4";
    static inline const std::string CODEC_ID_VP8 = "vp8";
    static inline const std::string CODEC_ID_VP9 = "vp9";
    static inline const std::string CODEC_ID_AV1 = "av1";
    static inline const std::string CODEC_ID_FLV1 = "flv1";
    static inline const std::string CODEC_ID_THEORA = "theora";
    static inline const std::string CODEC_ID_MJPEG = "mjpeg";
    static inline const std::string CODEC_ID_PRORES = "prores";
    static inline const std::string CODEC_ID_GIF = "gif";
    static inline const std::string CODEC_ID_PNG = "png";
    static inline const std::string CODEC_ID_BMP = "bmp";
    static inline const std::string CODEC_ID_TIFF = "tiff";
    static inline const std::string CODEC_ID_WEBP = "webp";

    // An empty description; Create(tree) wraps a copy of an existing one.
    static std::shared_ptr<IFormatCodecVideo> Create();
    static std::shared_ptr<IFormatCodecVideo> Create(const Core::Property& description);

    // Width and height (0 when absent) and the pixel aspect (1:1 when absent), each the
    // low 32 bits of its int64 child.
    virtual FrameInfo GetFrameInfo() const = 0;
    // TAG_FPS, or an invalid ratio when absent.
    virtual Rational GetFrameRate() const = 0;
};

}  // namespace Tavrin::Conf
