#pragma once
// Small real media files made once per test program, in a temporary folder that
// lives until the program ends. The ffmpeg command line makes them; the product
// itself never calls it.
#include <QString>

namespace Tavrin::Test {

enum class Media {
    Mp4,              // 1 s, 160x120, 25 fps, H.264 + AAC 440 Hz tone
    Mkv,              // same content, H.264 + Vorbis... in Matroska
    Avi,              // MPEG-4 part 2 + MP3
    Mp3,              // audio only
    Wav,              // audio only, PCM 16 bit
    Png,              // 160x120 still image
    Jpeg,             // 160x120 still image
    MultiTrackMkv,    // video, two audio tracks (eng, ger), one subtitle track (eng)
    SubtitledMkv,     // video, audio, two subtitle tracks: SubRip (eng), ASS (ger, titled "Signs")
    ZeroByte,         // empty file named .mp4
    TextAsMp4,        // a text file named .mp4
    TruncatedMp4,     // the first kilobytes of the MP4
};

class MediaFixture {
public:
    // The path of a file of the given kind; made on first request. Fails the test
    // (ADD_FAILURE) and returns an empty string when the file cannot be made.
    static QString Path(Media kind);
    // The shared temporary folder of this test program.
    static QString Folder();
};

}  // namespace Tavrin::Test
