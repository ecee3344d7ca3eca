/*
 * Makes special media files for tests by running ffmpeg, by patching bytes of a file it made, or
 * by writing small files directly. The results go into the fixture folder under fixed names, and
 * several makers return an existing file at once instead of building it again. The helpers report
 * a test failure and return false, which the makers turn into an empty path. A caller therefore
 * has to check the path before using it.
 */
#include "Transcoder/ExtraMedia.h"

#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <sys/stat.h>

namespace Tavrin::Test {
namespace {

QString InFolder(const QString& name)
{
    return QDir(MediaFixture::Folder()).filePath(name);
}

bool RunFfmpeg(const QStringList& args, const QString& output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The output goes last because ffmpeg applies options to the file named after them. With
    // -nostdin it cannot wait for input, and -y overwrites without asking.
    p.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + args + QStringList{output});
    // waitForFinished is false both when ffmpeg cannot be started and after 120 s. A crash shows
    // in exitStatus, so the exit code alone would not do.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "ffmpeg failed for " << output.toStdString() << ": " << p.readAll().toStdString();
        return false;
    }
    return true;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return false;
    }
    f.write(bytes);
    return true;
}

}  // namespace

QString RotatedMp4()
{
    const QString out = InFolder("rotated.mp4");
    if (QFile::exists(out))
        return out;
    const QString plain = InFolder("upright.mp4");
    if (!RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1", "-c:v", "libx264", "-preset", "ultrafast",
                    "-pix_fmt", "yuv420p"},
                   plain))
        return {};
    QFile f(plain);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    // The track header's (version 0) display matrix sits 40 bytes after its type; write
    // the matrix of a quarter turn clockwise: {0, 1, 0; -1, 0, 0; 0, 0, 1} in 16.16 / 2.30.
    const int tkhd = bytes.indexOf("tkhd");
    // The byte after the four type letters is the version. Version 1 has longer time fields, which
    // would move the matrix, so anything but 0 is refused.
    if (tkhd < 0 || bytes.at(tkhd + 4) != char(0)) {
        ADD_FAILURE() << "no version-0 track header";
        return {};
    }
    const qint32 matrix[9] = {0, 0x10000, 0, -0x10000, 0, 0, 0, 0, 0x40000000};
    // Writes nine big-endian 32-bit numbers from tkhd + 44, which is 4 type bytes plus 40. For
    // matrix[1], 0x10000, the bytes 00 01 00 00 land at tkhd + 48 to 51. The unsigned cast turns
    // -0x10000 into 0xFFFF0000 before shifting.
    for (int i = 0; i < 9; ++i)
        for (int b = 0; b < 4; ++b)
            bytes[tkhd + 44 + 4 * i + b] = static_cast<char>((static_cast<quint32>(matrix[i]) >> (24 - 8 * b)) & 0xff);
    return WriteFile(out, bytes) ? out : QString();
}

QString PngOfSize(int width, int height)
{
    // The size is part of the name, so each size has its own stored file.
    const QString out = InFolder(QString("still_%1x%2.png").arg(width).arg(height));
    if (QFile::exists(out))
        return out;
    return RunFfmpeg({"-f", "lavfi", "-i", QString("testsrc=size=%1x%2:rate=1").arg(width).arg(height), "-frames:v", "1"}, out)
        ? out
        : QString();
}

QString StillPicture(const QString& fileName, const QString& lavfiSource, const QStringList& outputArgs)
{
    const QString out = InFolder(fileName);
    // Reuse goes by name alone: a second call with the same fileName but another source or
    // arguments returns the first picture. Give each variant its own name.
    if (QFile::exists(out))
        return out;
    return RunFfmpeg(QStringList{"-f", "lavfi", "-i", lavfiSource, "-frames:v", "1"} + outputArgs, out) ? out : QString();
}

QString JpegOfSize(int width, int height)
{
    const QString out = InFolder(QString("still_%1x%2.jpg").arg(width).arg(height));
    if (QFile::exists(out))
        return out;
    return RunFfmpeg({"-f", "lavfi", "-i", QString("testsrc=size=%1x%2:rate=1").arg(width).arg(height), "-frames:v", "1"}, out)
        ? out
        : QString();
}

QString UnderstatedMpeg1Video()
{
    const QString out = InFolder("understated.m1v");
    if (QFile::exists(out))
        return out;
    // The 200k rate sets the real size and -maxrate the rate in the header. About 0.2 Mb/s over
    // 5.4 s is 1.08 Mb, which at 100 Mb/s would last roughly 0.011 s.
    return RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=5.4", "-c:v", "mpeg1video", "-b:v", "200k",
                      "-maxrate", "100M", "-bufsize", "2M", "-f", "mpeg1video"},
                     out)
        ? out
        : QString();
}

QString HugeHeaderPng()
{
    const QString small = PngOfSize(16, 16);
    QFile src(small);
    if (small.isEmpty() || !src.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = src.readAll();
    // IHDR follows the 8-byte signature, a 4-byte length and the 4-byte type: width and
    // height are big-endian 32-bit numbers at offsets 16 and 20.
    const quint32 width = 20000, height = 100;
    // Highest byte first: 20000 is 0x4E20, so offsets 16 to 19 become 00 00 4E 20, and the height
    // 100 becomes 00 00 00 64.
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = static_cast<char>((width >> (24 - 8 * i)) & 0xff);
        bytes[20 + i] = static_cast<char>((height >> (24 - 8 * i)) & 0xff);
    }
    const QString out = InFolder("huge.png");
    return WriteFile(out, bytes) ? out : QString();
}

QString NoStreamsFile()
{
    // The first line marks ffmpeg's metadata format, which is recognised by content, so the .txt
    // ending does no harm.
    const QString out = InFolder("nostreams.txt");
    return WriteFile(out, ";FFMETADATA1\ntitle=Nothing here\n") ? out : QString();
}

QString SubtitlesOnlyFile()
{
    const QString out = InFolder("only.srt");
    return WriteFile(out, "1\n00:00:00,000 --> 00:00:01,000\nHello\n\n") ? out : QString();
}

QString NamedPipe()
{
    const QString out = InFolder("pipe.mp4");
    // mkfifo fails on an existing path, hence the check first. QFile::exists does not open the
    // pipe and so cannot block.
    if (!QFile::exists(out) && ::mkfifo(QFile::encodeName(out).constData(), 0600) != 0) {
        ADD_FAILURE() << "mkfifo failed";
        return {};
    }
    return out;
}

QString DvdFolder()
{
    const QString disc = InFolder("Holiday Disc");
    const QString videoTs = disc + "/VIDEO_TS";
    if (QFile::exists(videoTs + "/VTS_01_2.VOB"))
        return videoTs;
    QDir().mkpath(videoTs);
    const QString whole = InFolder("title.vob");
    const QStringList av = {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1.2", "-f", "lavfi", "-i",
                            "sine=frequency=440:sample_rate=48000:duration=1.2", "-c:v", "mpeg2video", "-c:a", "mp2", "-f", "vob"};
    if (!RunFfmpeg(av, whole))
        return {};
    // At 0.2 s against 1.2 s, this second title is clearly the shorter one.
    if (!RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=0.2", "-c:v", "mpeg2video", "-f", "vob"},
                   videoTs + "/VTS_02_1.VOB"))
        return {};
    // A title is one program stream cut into parts at pack (2048-byte) boundaries.
    QFile f(whole);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    // Halves the size and rounds down to a whole pack: 501760 bytes give 250880, then 122 packs,
    // so the cut is at 249856. Joining the two parts restores the title exactly.
    const int cut = (bytes.size() / 2 / 2048) * 2048;
    // VTS_01_0.VOB, the menu file in DVD naming, gets a single pack and is no part of the title.
    // The IFO files hold nothing but their 12-character identifier.
    if (!WriteFile(videoTs + "/VTS_01_1.VOB", bytes.left(cut)) || !WriteFile(videoTs + "/VTS_01_2.VOB", bytes.mid(cut))
        || !WriteFile(videoTs + "/VTS_01_0.VOB", bytes.left(2048)) || !WriteFile(videoTs + "/VIDEO_TS.IFO", "DVDVIDEO-VMG")
        || !WriteFile(videoTs + "/VTS_01_0.IFO", "DVDVIDEO-VTS") || !WriteFile(videoTs + "/VTS_02_0.IFO", "DVDVIDEO-VTS"))
        return {};
    return videoTs;
}

}  // namespace Tavrin::Test
