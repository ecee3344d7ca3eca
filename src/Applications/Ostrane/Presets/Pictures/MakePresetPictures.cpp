// Draws the pictures of the presets panel from the preset catalogue: a glyph of the kind
// (video, audio, image, phone, tablet, TV, console) with a badge naming the format, in the
// normal, pressed and disabled states; and the acceleration badges. Writes PNG files and a
// Qt resource file listing them.
// Usage: MakePresetPictures <Presets.json> <output folder>   (run with -platform offscreen)
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QTextStream>

#include <cstdio>

namespace {

enum class Kind { Video, Audio, Image, Phone, Tablet, Tv, Console };

// The suffix goes between a picture's name and ".png", so it is part of the resource aliases as
// well as of the file names.
struct State {
    QString suffix;
    QColor stroke;
    QColor badge;
    QColor badgeText;
};

const State kStates[] = {
    {QStringLiteral("_normal"), QColor("#B4BAD0"), QColor("#94A6FF"), QColor("#121316")},
    {QStringLiteral("_pressed"), QColor("#FFFFFF"), QColor("#B3C0FF"), QColor("#121316")},
    {QStringLiteral("_disabled"), QColor("#666B7E"), QColor("#303344"), QColor("#666B7E")},
};

// Coordinates are for the 112 x 112 canvas made in Write. The shapes are centred on x = 56 and end
// near y = 71 with the pen's width counted, which leaves the space from y = 78 to DrawBadge.
void DrawGlyph(QPainter& p, Kind kind, const QColor& stroke)
{
    p.setPen(QPen(stroke, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case Kind::Video: {
        p.drawRoundedRect(QRectF(24, 22, 64, 46), 6, 6);
        QPainterPath play;
        play.moveTo(49, 35);
        play.lineTo(63, 45);
        play.lineTo(49, 55);
        play.closeSubpath();
        // The brush is set after the frame is drawn: the frame stays hollow and just the triangle
        // is filled.
        p.setBrush(stroke);
        p.drawPath(play);
        break;
    }
    case Kind::Audio: {
        const int heights[] = {12, 26, 40, 30, 44, 22, 14};
        for (int i = 0; i < 7; ++i) {
            // The seven bars stand 8 apart from x = 32 to x = 80 and are centred on y = 45; the
            // third, 40 high, runs from 25 to 65.
            const double x = 32 + i * 8;
            p.drawLine(QPointF(x, 45 - heights[i] / 2.0), QPointF(x, 45 + heights[i] / 2.0));
        }
        break;
    }
    case Kind::Image: {
        p.drawRoundedRect(QRectF(24, 22, 64, 46), 6, 6);
        p.drawPolyline(QPolygonF({QPointF(30, 62), QPointF(46, 44), QPointF(56, 54), QPointF(64, 47), QPointF(82, 62)}));
        p.drawEllipse(QPointF(70, 34), 4, 4);
        break;
    }
    case Kind::Phone:
        p.drawRoundedRect(QRectF(42, 14, 28, 56), 5, 5);
        p.drawLine(QPointF(52, 63), QPointF(60, 63));
        break;
    case Kind::Tablet:
        p.drawRoundedRect(QRectF(30, 16, 52, 54), 6, 6);
        p.drawLine(QPointF(52, 63), QPointF(60, 63));
        break;
    case Kind::Tv:
        p.drawRoundedRect(QRectF(20, 18, 72, 44), 4, 4);
        p.drawLine(QPointF(44, 70), QPointF(68, 70));
        p.drawLine(QPointF(56, 62), QPointF(56, 70));
        break;
    case Kind::Console:
        p.drawRoundedRect(QRectF(24, 30, 64, 34), 16, 16);
        p.drawLine(QPointF(38, 47), QPointF(48, 47));
        p.drawLine(QPointF(43, 42), QPointF(43, 52));
        p.setBrush(stroke);
        p.drawEllipse(QPointF(68, 43), 2.5, 2.5);
        p.drawEllipse(QPointF(75, 50), 2.5, 2.5);
        break;
    }
}

// Draws over the picture below the glyph. An empty label draws nothing, which is how device and
// fallback pictures stay without a badge.
void DrawBadge(QPainter& p, const QString& label, const State& state)
{
    if (label.isEmpty())
        return;
    QFont font = p.font();
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    // The text gets 8 pixels on both sides, up to a total of 100. A text 60 wide gives a badge of
    // 76 starting at x = 18; one 120 wide gives 100 starting at x = 6.
    const int width = qMin(100, QFontMetrics(font).horizontalAdvance(label) + 16);
    const QRectF badge((112 - width) / 2.0, 78, width, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(state.badge);
    p.drawRoundedRect(badge, 6, 6);
    p.setPen(state.badgeText);
    // Eliding takes effect just for capped badges: the limit is then 92 pixels, while an uncapped
    // badge has 16 pixels more than its text and loses 8 of them here.
    p.drawText(badge, Qt::AlignCenter, QFontMetrics(font).elidedText(label, Qt::ElideRight, width - 8));
}

bool Write(const QString& path, Kind kind, const QString& label, const State& state)
{
    QImage image(112, 112, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before the glyph is drawn over
    // it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    DrawGlyph(p, kind, state.stroke);
    DrawBadge(p, label, state);
    // The painter is ended before saving, so that drawing is complete when the image is read.
    p.end();
    return image.save(path, "PNG");
}

// Acceleration badge of a pop-up row, 117 x 30.
bool WriteAccelerationBadge(const QString& path, const QString& label, bool hovered)
{
    QImage image(117, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(hovered ? "#FFFFFF" : "#94A6FF"), 1.5));
    p.setBrush(QColor(hovered ? "#1D223D" : "#121316"));
    // The inset of 0.75 is half the pen width and keeps the outline inside the image: it spans
    // exactly 0 to 117 across.
    p.drawRoundedRect(QRectF(0.75, 4.75, 115.5, 20.5), 10, 10);
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(0, 5, 117, 20), Qt::AlignCenter, label);
    p.end();
    return image.save(path, "PNG");
}

// Looks for lower-case substrings in this order and takes the first hit; a tag with none of them
// counts as a phone. "device_tv" gives Tv.
Kind DeviceKind(const QString& tag)
{
    if (tag.contains(QLatin1String("tablet")))
        return Kind::Tablet;
    if (tag.contains(QLatin1String("tv")))
        return Kind::Tv;
    if (tag.contains(QLatin1String("console")))
        return Kind::Console;
    return Kind::Phone;
}

// A group's badge text: its name without the part in brackets; a long name gives its
// upper-case word ("Animated GIF" -> "GIF").
QString GroupLabel(const QString& name)
{
    QString label = name.section(QLatin1Char('('), 0, 0).trimmed();
    // Up to 8 characters the name is used whole, even when it has several words.
    if (label.size() <= 8)
        return label;
    for (const QString& word : label.split(QLatin1Char(' '))) {
        // A word without letters equals its own upper case too, so a number can be picked. With no
        // such word the whole name is returned, and DrawBadge shortens it if it is too wide.
        if (word == word.toUpper())
            return word;
    }
    return label;
}

// The short label of a preset: the frame height class of its video, else its audio bitrate.
QString PresetLabel(const QJsonObject& preset)
{
    const QString format = preset.value(QStringLiteral("formatName")).toString();
    for (const QJsonValue& value : preset.value(QStringLiteral("container")).toObject().value(QStringLiteral("$$STREAMS$$")).toArray()) {
        const QJsonObject stream = value.toObject();
        const QJsonObject resize =
            stream.value(QStringLiteral("$$VIDEO_RESIZE$$")).toObject().value(QStringLiteral("$$RESIZE$$")).toObject();
        const int height = resize.value(QStringLiteral("height")).toInt();
        // Tested from the largest down, so "MP4" with height 1440 gives "MP4 FHD". A stream
        // without a resize height reads as 0 and the search goes on to the next stream.
        if (height >= 2160)
            return format + QStringLiteral(" 4K");
        if (height >= 1080)
            return format + QStringLiteral(" FHD");
        if (height >= 720)
            return format + QStringLiteral(" HD");
    }
    // No stream reached 720, as with audio presets: the format name stands alone.
    return format;
}

}  // namespace

// Returns 2 for a wrong call, 1 when the catalogue cannot be opened or some output cannot be
// written, and 0 otherwise. Groups are drawn before presets because the group pass collects the
// image tags that the preset pass needs.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // Taken from the application and not from argv's original count: Qt has removed its own
    // options, such as -platform offscreen, by now. The three expected entries include the program
    // name.
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "Usage: MakePresetPictures <Presets.json> <output folder>\n");
        return 2;
    }
    QFile catalogue(args.at(1));
    if (!catalogue.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "Cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    // A missing key in these lookups reads as an empty object or array, so absent parts of the
    // catalogue are passed over without separate checks.
    const QJsonObject presets = QJsonDocument::fromJson(catalogue.readAll()).object().value(QStringLiteral("presets")).toObject();
    const QDir out(args.at(2));
    if (!out.mkpath(QStringLiteral("Groups")) || !out.mkpath(QStringLiteral("Presets")) || !out.mkpath(QStringLiteral("Acceleration")))
        return 1;

    QStringList files;
    bool ok = true;
    // One call makes three files, one per state, and records their paths relative to the output
    // folder for the resource list.
    auto draw = [&](const QString& folder, const QString& name, Kind kind, const QString& label) {
        for (const State& state : kStates) {
            const QString file = folder + QLatin1Char('/') + name + state.suffix + QStringLiteral(".png");
            // Write stands before ok in the expression, so a failed picture does not stop the
            // later ones from being written; it only turns the exit code to 1.
            ok = Write(out.filePath(file), kind, label, state) && ok;
            files << file;
        }
    };

    // Group pictures, by the group each tag stands in.
    const QJsonObject groups = presets.value(QStringLiteral("groups")).toObject();
    QSet<QString> imageTags;
    QSet<QString> videoTags;  // format tags with at least one video preset
    // This pass must come before the group pictures: a format tag is drawn as video or audio
    // depending on whether a preset with a video stream carries it.
    for (const QJsonValue& value : presets.value(QStringLiteral("list")).toArray()) {
        const QJsonObject preset = value.toObject();
        bool video = false;
        for (const QJsonValue& stream : preset.value(QStringLiteral("container")).toObject().value(QStringLiteral("$$STREAMS$$")).toArray())
            video = video || stream.toObject().value(QStringLiteral("typeId")).toString() == QLatin1String("video");
        if (video) {
            for (const QJsonValue& tag : preset.value(QStringLiteral("tags")).toArray())
                videoTags << tag.toString();
        }
    }
    // Groups other than device, images and format get no pictures.
    for (const QString& group : groups.keys()) {
        for (const QJsonValue& value : groups.value(group).toArray()) {
            const QString tag = value.toObject().value(QStringLiteral("tag")).toString();
            const QString name = value.toObject().value(QStringLiteral("name")).toString();
            if (group == QLatin1String("device"))
                draw(QStringLiteral("Groups"), tag, DeviceKind(tag), QString());
            else if (group == QLatin1String("images")) {
                // Remembered for the preset loop below, where these tags decide that a preset is
                // drawn as an image.
                imageTags << tag;
                draw(QStringLiteral("Groups"), tag, Kind::Image, GroupLabel(name));
            } else if (group == QLatin1String("format"))
                draw(QStringLiteral("Groups"), tag, videoTags.contains(tag) ? Kind::Video : Kind::Audio, GroupLabel(name));
        }
    }
    // These names match the fallback entries written to the resource file below, which point to
    // their _normal files.
    draw(QStringLiteral("Groups"), QStringLiteral("device_default"), Kind::Phone, QString());
    draw(QStringLiteral("Groups"), QStringLiteral("format_default"), Kind::Video, QString());

    // Preset pictures, by id: the kind from its tags and streams, the format and size class as label.
    for (const QJsonValue& value : presets.value(QStringLiteral("list")).toArray()) {
        const QJsonObject preset = value.toObject();
        const QString id = preset.value(QStringLiteral("id")).toString();
        // Audio is the starting value and a video stream changes it to Video. Tags then overrule
        // the streams, the image tag before the device tag: a video preset tagged "device_tv" is
        // drawn as a TV, and with an image tag as well it is drawn as an image.
        Kind kind = Kind::Audio;
        QString deviceTag, imageTag;
        for (const QJsonValue& tag : preset.value(QStringLiteral("tags")).toArray()) {
            // With several matching tags the last one in the list counts.
            if (tag.toString().startsWith(QLatin1String("device_")))
                deviceTag = tag.toString();
            if (imageTags.contains(tag.toString()))
                imageTag = tag.toString();
        }
        for (const QJsonValue& stream : preset.value(QStringLiteral("container")).toObject().value(QStringLiteral("$$STREAMS$$")).toArray()) {
            if (stream.toObject().value(QStringLiteral("typeId")).toString() == QLatin1String("video"))
                kind = Kind::Video;
        }
        if (!imageTag.isEmpty())
            kind = Kind::Image;
        else if (!deviceTag.isEmpty())
            kind = DeviceKind(deviceTag);
        draw(QStringLiteral("Presets"), id, kind, PresetLabel(preset));
    }

    // The first text of a pair goes into the file name, the second onto the badge. The list named
    // ready below builds paths from the same keys, so the two must change together.
    const QList<QPair<QString, QString>> badges{{QStringLiteral("quickpass"), QStringLiteral("NO RE-ENCODE")},
                                               {QStringLiteral("intel"), QStringLiteral("INTEL GPU")},
                                               {QStringLiteral("nvenc"), QStringLiteral("NVIDIA GPU")},
                                               {QStringLiteral("amf"), QStringLiteral("AMD GPU")}};
    for (const auto& badge : badges) {
        for (bool hovered : {false, true}) {
            const QString file = QStringLiteral("Acceleration/ingroupitem_icon_") + badge.first +
                (hovered ? QStringLiteral("_hovered_pressed.png") : QStringLiteral("_normal.png"));
            ok = WriteAccelerationBadge(out.filePath(file), badge.second, hovered) && ok;
            files << file;
        }
    }

    QFile qrc(out.filePath(QStringLiteral("PresetPictures.qrc")));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    // Declared after the file, so it is destroyed first and flushes its text while the file is
    // still open.
    QTextStream s(&qrc);
    s << "<RCC>\n  <qresource prefix=\"/PresetsWidget\">\n";
    for (const QString& file : files) {
        // For example, "Groups/device_default_normal.png" gets the alias
        // "PresetIcons/Groups/device_default_normal.png" below the /PresetsWidget prefix, while
        // acceleration badges go below "Icons/".
        const QString alias = file.startsWith(QLatin1String("Acceleration/")) ? QStringLiteral("Icons/") + file
                                                                              : QStringLiteral("PresetIcons/") + file;
        s << "    <file alias=\"" << alias << "\">" << file << "</file>\n";
    }
    // The fallback pictures are looked up without a state.
    for (const char* fallback : {"device_default", "format_default"})
        s << "    <file alias=\"PresetIcons/Groups/" << fallback << ".png\">Groups/" << fallback << "_normal.png</file>\n";
    // The second prefix draws nothing new: it gives the normal acceleration badges another name
    // each.
    s << "  </qresource>\n  <qresource prefix=\"/presets\">\n";
    const QList<QPair<QString, QString>> ready{{QStringLiteral("lossless_ready.png"), QStringLiteral("quickpass")},
                                              {QStringLiteral("intel_hw_ready.png"), QStringLiteral("intel")},
                                              {QStringLiteral("nvenc_ready.png"), QStringLiteral("nvenc")},
                                              {QStringLiteral("amf_ready.png"), QStringLiteral("amf")}};
    for (const auto& r : ready)
        s << "    <file alias=\"" << r.first << "\">Acceleration/ingroupitem_icon_" << r.second << "_normal.png</file>\n";
    s << "  </qresource>\n</RCC>\n";
    // The resource file is complete even after a failed picture, but the exit code then reports
    // the failure.
    return ok ? 0 : 1;
}
