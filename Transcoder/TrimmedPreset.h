#pragma once
// The output settings of one item: a copy of its preset's format description that the
// item's quality editors may change (bitrate mode, bitrate, quality) without touching
// the shared preset. A value: copied and assigned whole. Copies share the description
// until one of them changes it, so one made per item or per estimate costs no tree copy.
//
// The main stream is the first video stream, or the first audio stream when the
// preset has no video; the bitrate operations act on it.
#include "Conf/IDataHelper.h"
#include "Conf/IPreset.h"
#include "Core/Property.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Tavrin {

class TrimmedPreset {
public:
    static inline const std::string TAG_VBR_QUALITY = "vbrQuality";  // 1..100, user's scale
    static inline const std::string TAG_CUSTOM_BITRATE = "customBitrate";

    TrimmedPreset();
    explicit TrimmedPreset(const Conf::IPreset& preset);

    bool IsEmpty() const { return m_format->GetChildCount() == 0; }
    // The format description (container id under IFormatFile::TAG_CONTAINER, streams under
    // IPreset::KEY_STREAMS). Valid while this value lives unchanged.
    const Core::Property& GetFormat() const { return *m_format; }
    std::string GetFormatId() const;

    bool HasVideo() const { return m_video >= 0; }
    bool HasAudio() const { return m_audio >= 0; }
    // The codec node of the first video / audio stream; an empty node when there is none.
    Core::Property GetVideoSettings() const;
    Core::Property GetAudioSettings() const;
    void SetVideoSettings(const Core::Property& codec);
    void SetAudioSettings(const Core::Property& codec);

    // The codec node of the main stream; an empty node when the preset has no streams.
    Core::Property GetMainStreamEncoderSettings() const;
    // What the main stream's codec allows (Conf::CreateDataHelper for its codec id; an
    // automatic codec gives a helper without constraints). Throws Conf::ConfException for a
    // codec this machine cannot encode, or when the preset has no streams.
    std::shared_ptr<const Conf::IDataHelper> GetMainStreamDataHelper() const;

    bool HasBitrateMode() const;
    // IFormatCodec::TAG_BITRATE_MODE_* of the main stream; empty when none.
    std::string GetBitrateMode() const;
    // Constant bitrate in bit/s; sets the custom-bitrate flag.
    void SetCBR(std::int64_t bitsPerSecond);
    // Variable bitrate on the engine's scale 0 (best) .. 31 (worst), clamped; sets the
    // custom-bitrate flag.
    void SetVBR(std::int64_t quality);
    // The user's quality 1 .. 100 that the VBR value came from, clamped.
    void SetVBRQuality(int quality);
    std::optional<int> GetVBRQuality() const;
    // Lets the engine choose a constant bitrate from the source.
    void SetAutoBitrate();
    // Back to the preset's own bitrate settings; clears the custom-bitrate flag.
    void ResetBitrateSettings();
    bool IsCustomBitrate() const;

    friend bool operator==(const TrimmedPreset& a, const TrimmedPreset& b)
    {
        return (a.m_format == b.m_format || *a.m_format == *b.m_format)
            && (a.m_original == b.m_original || *a.m_original == *b.m_original);
    }
    friend bool operator!=(const TrimmedPreset& a, const TrimmedPreset& b) { return !(a == b); }

private:
    using Tree = std::shared_ptr<Core::Property>;

    // The description to change: this value's own copy, made when it was still shared.
    Core::Property& OwnFormat();
    Core::Property* MainCodec();
    const Core::Property* MainCodec() const;
    Core::Property* CodecOf(int stream);
    const Core::Property* CodecOf(int stream) const;

    // Never null; never changed while shared with another value.
    Tree m_format;
    Tree m_original;  // the preset's own description, for ResetBitrateSettings; never changed
    int m_video = -1;           // stream positions; -1 when absent
    int m_audio = -1;
};

}  // namespace Tavrin
