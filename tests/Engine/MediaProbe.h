#pragma once
// Looks into a produced file the way a player would: its streams as the demuxer
// reports them, and frames as a decoder gives them.
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace Tavrin::Test {

struct ProbedStream {
    std::string type;   // "video", "audio", "subtitle"
    std::string codec;  // "h264", "aac", ...
    int width = 0, height = 0;
    int aspectNum = 0, aspectDen = 1;  // the pixels' shape (sample aspect); 0 when unset
    int sampleRate = 0, channels = 0;
    std::string language;
    double durationSeconds = 0;  // by decoding: end of the last frame
    int frames = 0;              // decoded frames (video) or packets (others)
};

struct ProbedFile {
    bool opened = false;
    std::string format;
    double durationSeconds = 0;  // as the container reports it
    std::vector<ProbedStream> streams;

    int Count(const std::string& type) const;
    const ProbedStream* First(const std::string& type) const;
};

// Probes and decodes every stream to the end.
ProbedFile Probe(const QString& path);

// The first video frame at or after the time, as RGBA; null when there is none.
QImage FrameAt(const QString& path, double seconds);

// The first picture as a player shows it: the ffmpeg command line's decode, which turns the
// frames by the stream's display rotation. Null when it cannot be read.
QImage ShownPicture(const QString& path);

// The time of every decoded frame of the first video stream in seconds, in display order.
std::vector<double> FrameTimes(const QString& path);

// The colour of a pixel of the first video frame at or after the time.
QColor PixelAt(const QString& path, double seconds, int x, int y);

// The highest absolute sample of the first audio stream, 0..1.
double PeakLevel(const QString& path);

// Checksums of the packet data of the first stream of a kind ("video", "audio"), in file
// order: equal lists mean the packets were copied unchanged. Empty when unreadable.
std::vector<std::string> PacketChecksums(const QString& path, const std::string& type);

// The bits of the first video stream's packets over its length, in bits/s (without the
// container's own); 0 when unreadable.
double VideoBitrate(const QString& path);

// Makes a file with the ffmpeg command line (arguments before the output name) in the
// shared fixture folder; returns its path, or an empty string after a test failure.
QString MakeMedia(const QString& fileName, const QStringList& args);

}  // namespace Tavrin::Test
