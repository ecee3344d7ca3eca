#pragma once
// An audio codec description (tree named TAG_FORMAT_CODEC_AUDIO).
#include "Conf/IFormatCodec.h"

#include <cstdint>
#include <memory>

namespace Tavrin::Conf {

// Sample format name (FFmpeg's, "fltp"; empty when unknown), rate in Hz (0 when unknown)
// and channel layout as FFmpeg's channel mask (0 when unknown).
struct SampleInfo {
    std::string sampleFormat;
    std::int64_t sampleRate = 0;
    std::uint64_t layout = 0;
};

class IFormatCodecAudio : public IFormatCodec {
public:
    static inline const std::string TAG_FORMAT_CODEC_AUDIO = "$$FORMAT_CODEC_AUDIO$$";
    static inline const std::string TAG_SAMPLE_FORMAT = "sampleFormat";
    static inline const std::string TAG_SAMPLE_RATE = "sampleRate";
    // Channel layout: an int64 channel mask, or a layout name FFmpeg knows ("stereo", "5.1").
    static inline const std::string TAG_LAYOUT = "layout";

    static inline const std::string CODEC_ID_AAC = "aac";
    static inline const std::string CODEC_ID_AC3 = "ac3";
    static inline const std::string CODEC_ID_EAC3 = "eac3";
    static inline const std::string CODEC_ID_AMR_NB = "amr_nb";
    static inline const std::string CODEC_ID_MP2 = "mp2";
    static inline const std::string CODEC_ID_MP3 = "mp3";
    static inline const std::string CODEC_ID_VORBIS = "vorbis";
    static inline const std::string CODEC_ID_OPUS = "opus";
    static inline const std::string CODEC_ID_ALAC = "alac";
    static inline const std::string CODEC_ID_FLAC = "flac";
    static inline const std::string CODEC_ID_PCM_S16LE = "pcm_s16le";
    static inline const std::string CODEC_ID_PCM_S16BE = "pcm_s16be";
    static inline const std::string CODEC_ID_WMALOSSLESS = "wmalossless";
    static inline const std::string CODEC_ID_WMAPRO = "wmapro";
    static inline const std::string CODEC_ID_WMAV1 = "wmav1";
    static inline const std::string CODEC_ID_WMAV2 = "wmav2";
    static inline const std::string CODEC_ID_WMAVOICE = "wmavoice";

    static std::shared_ptr<IFormatCodecAudio> Create();
    static std::shared_ptr<IFormatCodecAudio> Create(const Core::Property& description);

    // TAG_LAYOUT as a channel mask; 0 when absent or not understood.
    virtual std::uint64_t GetChannelLayout() const = 0;
    virtual SampleInfo GetSampleInfo() const = 0;
};

}  // namespace Tavrin::Conf
