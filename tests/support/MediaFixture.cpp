/*
 * Makes the media files on demand and remembers their paths. MediaFixture forwards to one Store,
 * whose Path() looks the kind up in a map and calls Make() if it is not there. Make() takes the
 * file name and the ffmpeg arguments from RecipeFor(), then either runs ffmpeg or writes the bytes
 * itself. An empty path means failure throughout. One recursive mutex covers lookup and making, so
 * threads that ask for the same kind get the same file and never write it twice at once.
 */
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QMutex>
#include <QRecursiveMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace Tavrin::Test {
namespace {

struct Recipe {
    const char* fileName;
    // A kind with an empty list needs its own case in Store::Make(), since the default case there
    // passes this list to ffmpeg as it is.
    QStringList args;  // ffmpeg arguments before the output name; empty = made by hand
};

// Each of these two lists is one complete ffmpeg input. Their order when joined sets the input
// numbers: kVideo + kTone makes the picture input 0 and the tone input 1, which the -map options
// below rely on.
const QStringList kVideo = {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1"};
const QStringList kTone = {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=1"};

Recipe RecipeFor(Media kind)
{
    switch (kind) {
    case Media::Mp4:
        return {"clip.mp4", kVideo + kTone + QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"}};
    case Media::Mkv:
        return {"clip.mkv", kVideo + kTone + QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "libvorbis", "-shortest"}};
    case Media::Avi:
        return {"clip.avi", kVideo + kTone + QStringList{"-c:v", "mpeg4", "-c:a", "libmp3lame", "-shortest"}};
    case Media::Mp3:
        return {"tone.mp3", kTone + QStringList{"-c:a", "libmp3lame"}};
    case Media::Wav:
        return {"tone.wav", kTone + QStringList{"-c:a", "pcm_s16le"}};
    case Media::Png:
        return {"still.png", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=1", "-frames:v", "1"}};
    case Media::Jpeg:
        return {"still.jpg", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=1", "-frames:v", "1"}};
    case Media::MultiTrackMkv:
        return {"tracks.mkv", {}};
    case Media::SubtitledMkv:
        return {"subtitled.mkv", {}};
    case Media::ZeroByte:
        return {"empty.mp4", {}};
    case Media::TextAsMp4:
        return {"text.mp4", {}};
    case Media::TruncatedMp4:
        return {"truncated.mp4", {}};
    }
    return {"unknown", {}};
}

// Created on the first request and destroyed at program exit, when QTemporaryDir deletes the
// folder with everything in it.
class Store {
public:
    static Store& Instance()
    {
        static Store store;
        return store;
    }

    // Takes no lock because the folder's path is fixed once the store is constructed.
    QString Folder() const { return m_dir.path(); }

    QString Path(Media kind)
    {
        QMutexLocker lock(&m_mutex);
        auto it = m_made.find(kind);
        if (it != m_made.end())
            return it.value();
        const QString path = Make(kind);
        // Failures are not remembered, so the next request for the kind tries again.
        if (!path.isEmpty())
            m_made.insert(kind, path);
        return path;
    }

private:
    static bool RunFfmpeg(const QStringList& args, const QString& output)
    {
        QProcess p;
        // ffmpeg reports errors on standard error; merging the channels lets readAll() put them
        // into the failure message.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + args + QStringList{output});
        // Waits up to 120000 ms, two minutes. waitForFinished() is also false when ffmpeg cannot
        // be started, so a machine without it ends up here too.
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            ADD_FAILURE() << "ffmpeg failed for " << output.toStdString() << ": " << p.readAll().toStdString();
            return false;
        }
        return true;
    }

    QString Make(Media kind)
    {
        const Recipe r = RecipeFor(kind);
        const QString out = QDir(m_dir.path()).filePath(r.fileName);
        switch (kind) {
        case Media::ZeroByte: {
            // Opening for writing is enough to create the file with no bytes in it.
            QFile f(out);
            return f.open(QIODevice::WriteOnly) ? out : QString();
        }
        case Media::TextAsMp4: {
            QFile f(out);
            if (!f.open(QIODevice::WriteOnly))
                return {};
            f.write("This is not a movie.\nJust some text that pretends to be one.\n");
            return out;
        }
        case Media::TruncatedMp4: {
            // Path() is entered again here while the outer call holds the lock, which is why the
            // mutex is recursive. If the MP4 could not be made, its path is empty, the open fails
            // and so does this kind.
            QFile src(Path(Media::Mp4));
            QFile f(out);
            if (!src.open(QIODevice::ReadOnly) || !f.open(QIODevice::WriteOnly))
                return {};
            // Integer division: of 10000 bytes the first 3333 are kept. ffmpeg by default writes
            // an MP4's index at the end, so the cut loses it.
            f.write(src.read(src.size() / 3));
            return out;
        }
        case Media::MultiTrackMkv: {
            const QString srt = QDir(m_dir.path()).filePath("tracks.srt");
            QFile s(srt);
            if (!s.open(QIODevice::WriteOnly))
                return {};
            s.write("1\n00:00:00,000 --> 00:00:00,900\nHello\n\n");
            // Closing flushes the buffered text to disk before ffmpeg, a separate process, reads
            // it.
            s.close();
            // Inputs are 0 the picture, 1 the 440 Hz tone, 2 the 880 Hz tone and 3 the subtitles.
            // Without the -map options ffmpeg would pick a single audio stream. The metadata
            // options count output streams per type, so s:a:1, the 880 Hz tone, is the one tagged
            // ger.
            const QStringList args = kVideo
                + QStringList{"-f", "lavfi", "-i", "sine=frequency=440:duration=1",
                              "-f", "lavfi", "-i", "sine=frequency=880:duration=1", "-i", srt,
                              "-map", "0:v", "-map", "1:a", "-map", "2:a", "-map", "3:s",
                              "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                              "-c:a", "aac", "-c:s", "srt",
                              "-metadata:s:a:0", "language=eng", "-metadata:s:a:1", "language=ger",
                              "-metadata:s:s:0", "language=eng", "-shortest"};
            return RunFfmpeg(args, out) ? out : QString();
        }
        case Media::SubtitledMkv: {
            const QString srt = QDir(m_dir.path()).filePath("subtitled.srt");
            const QString ass = QDir(m_dir.path()).filePath("subtitled.ass");
            QFile s(srt), a(ass);
            if (!s.open(QIODevice::WriteOnly) || !a.open(QIODevice::WriteOnly))
                return {};
            s.write("1\n00:00:00,100 --> 00:00:00,800\nHello\n\n");
            s.close();
            // This cue runs from 200 to 900 ms and the SubRip one from 100 to 800 ms, so both show
            // between 200 and 800 ms, and their different texts tell the tracks apart.
            a.write("[Script Info]\nScriptType: v4.00+\nPlayResX: 160\nPlayResY: 120\n\n[V4+ Styles]\n"
                    "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, "
                    "Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, "
                    "Alignment, MarginL, MarginR, MarginV, Encoding\n"
                    "Style: Default,Arial,16,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,1,0,"
                    "2,10,10,10,1\n\n[Events]\n"
                    "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
                    "Dialogue: 0,0:00:00.20,0:00:00.90,Default,,0,0,0,,Ausfahrt\n");
            a.close();
            // Input 2 is the SubRip file and input 3 the ASS file; they become subtitle streams 0
            // and 1, to which the codec, language and title options refer.
            const QStringList args = kVideo + kTone
                + QStringList{"-i", srt, "-i", ass, "-map", "0:v", "-map", "1:a", "-map", "2:s", "-map", "3:s",
                              "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac",
                              "-c:s:0", "srt", "-c:s:1", "ass", "-metadata:s:s:0", "language=eng",
                              "-metadata:s:s:1", "language=ger", "-metadata:s:s:1", "title=Signs", "-shortest"};
            return RunFfmpeg(args, out) ? out : QString();
        }
        default:
            return RunFfmpeg(r.args, out) ? out : QString();
        }
    }

    QTemporaryDir m_dir{QDir::tempPath() + "/transvelor-media-XXXXXX"};
    // Guards m_made and the making of files; it stays locked while ffmpeg runs, so requests for
    // other kinds wait too.
    QRecursiveMutex m_mutex;
    QMap<Media, QString> m_made;
};

}  // namespace

QString MediaFixture::Path(Media kind) { return Store::Instance().Path(kind); }
QString MediaFixture::Folder() { return Store::Instance().Folder(); }

}  // namespace Tavrin::Test
