#pragma once
// Our ids in FFmpeg's terms, for the parts of the engine that talk to FFmpeg.
// <cstdint> first: FFmpeg's headers need UINT64_C in C++.
#include <cstdint>

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavformat/avformat.h>
}

#include <string>

namespace Tavrin::Conf {

// The codec of an id (FFmpeg's codec name); AV_CODEC_ID_NONE for CODEC_ID_AUTO, an empty
// or an unknown id.
AVCodecID ToAVCodecID(const std::string& codecId);
// The id of an FFmpeg codec; empty for AV_CODEC_ID_NONE.
std::string FromAVCodecID(AVCodecID id);

// The muxer that writes a container id; null when FFmpeg has none.
const AVOutputFormat* FindMuxer(const std::string& container);
// The container id of an opened input: the file's extension when the demuxer claims it,
// otherwise the demuxer's first extension, otherwise its first name.
std::string ContainerIdOfInput(const AVInputFormat* demuxer, const std::string& fileExtension);

}  // namespace Tavrin::Conf
