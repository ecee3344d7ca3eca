#pragma once
// Media beyond the shared fixtures that these tests need, made with the ffmpeg command
// line into the fixtures' temporary folder. Each returns an empty string (after
// ADD_FAILURE) when the file cannot be made.
#include <QString>
#include <QStringList>

namespace Tavrin::Test {

// 1 s, 160x120, whose display matrix rotates it by 90 degrees clockwise.
QString RotatedMp4();
// A still PNG of the given size.
QString PngOfSize(int width, int height);
// A still JPEG of the given size.
QString JpegOfSize(int width, int height);
// A still picture file named fileName, made from the lavfi source with the output arguments.
QString StillPicture(const QString& fileName, const QString& lavfiSource, const QStringList& outputArgs);
// A small PNG whose header claims a frame wider (20000 px) than the encoders take.
QString HugeHeaderPng();
// A file that opens as media but holds no stream.
QString NoStreamsFile();
// A subtitle file: opens, but has no video or audio.
QString SubtitlesOnlyFile();
// 5.4 s of MPEG-1 video (160x120, 25 fps, 135 frames) as an elementary stream whose header
// claims 100 Mb/s, so that the length estimated from it is about 0.012 s.
QString UnderstatedMpeg1Video();
// A named pipe; opening it for reading would block.
QString NamedPipe();
// "<folder>/Holiday Disc/VIDEO_TS" with a 1.2 s main title split over two VOB parts, a
// shorter second title set and IFO files.
QString DvdFolder();

}  // namespace Tavrin::Test
