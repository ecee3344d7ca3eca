#pragma once
// A horizontal slider with any number of named thumbs and coloured ranges under them. The
// slider's own value is a position on the track; the thumbs are child widgets placed by
// their values. Ranges are given in pixels of the track.
#include <QList>
#include <QSlider>

#include <map>

namespace Tavrin::Gui {

class AdvancedSliderThumb;

class AdvancedSlider : public QSlider {
    Q_OBJECT
public:
    struct Range {
        int from = 0;  // px on the track
        int to = 0;
        bool selected = false;
        QString style;  // "deleted", "kept", ... drawn in its own colour
    };

    explicit AdvancedSlider(QWidget* parent = nullptr);
    ~AdvancedSlider() override;

    AdvancedSliderThumb* addThumb(const QString& name);
    void removeThumb(const QString& name);
    AdvancedSliderThumb* thumb(const QString& name) const;
    QList<AdvancedSliderThumb*> thumbs() const;

    void setRanges(const QList<Range>& ranges);
    QList<Range> ranges() const { return m_ranges; }
    // Space kept free at both ends of the track, px.
    int pixelMargin() const { return m_margin; }
    void setPixelMargin(int margin);

    // The track's left and right ends in widget pixels.
    int trackLeft() const;
    int trackRight() const;
    int valueToPixel(int value) const;
    int pixelToValue(int x) const;
    // Puts the thumb where its value says.
    void placeThumb(AdvancedSliderThumb* thumb);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::map<QString, AdvancedSliderThumb*> m_thumbs;
    QList<Range> m_ranges;
    int m_margin = 8;
};

}  // namespace Tavrin::Gui
