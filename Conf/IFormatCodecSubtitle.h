/*
 * Keeps the subtitle codec ids as shared constants, so that lookups such as TextSubtitleFormat use
 * one spelling; having an id here does not imply a text file format.
 */
#pragma once
// Subtitle codec ids (FFmpeg's codec names).
#include <string>

namespace Tavrin::Conf {

struct IFormatCodecSubtitle {
    static inline const std::string CODEC_ID_SRT = "srt";
    static inline const std::string CODEC_ID_SUBRIP = "subrip";
    static inline const std::string CODEC_ID_TEXT = "text";
    static inline const std::string CODEC_ID_ASS = "ass";
    static inline const std::string CODEC_ID_SSA = "ssa";
    static inline const std::string CODEC_ID_MOV_TEXT = "mov_text";
    static inline const std::string CODEC_ID_WEBVTT = "webvtt";
};

}  // namespace Tavrin::Conf
