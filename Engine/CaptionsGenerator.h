#pragma once
// Draws a caption (text with fill, outline and font) into a transparent picture of the
// caption frame's size, and writes it as PNG: the image a watermark mixer lays over the video.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

namespace Tavrin::Engine {

class CaptionsGenerator {
public:
    struct Caption {
        QString text;
        QFont font;
        QColor fill{255, 255, 255};
        QColor outline{0, 0, 0};
        QRectF frame{0.05, 0.8, 0.9, 0.15};  // fractions of the output picture
    };

    void Initialize(const Caption& caption) { m_caption = caption; }
    const Caption& GetCaption() const { return m_caption; }
    // The output picture the frame's fractions refer to.
    void SetResolution(const QSize& size) { m_resolution = size; }
    const QSize& GetResolution() const { return m_resolution; }
    // The frame in output pixels: at least 1 x 1.
    QSize FrameSize() const;

    // The caption centred in the frame, as large as the frame allows.
    QImage Render() const;
    // Renders into the file, replacing it whole or not at all. Throws EngineException
    // (CAN_NOT_CREATE_OUTPUT_FILE) when the file cannot be written.
    void GenerateImage(const QString& path) const;

private:
    Caption m_caption;
    QSize m_resolution{1280, 720};
};

}  // namespace Tavrin::Engine
