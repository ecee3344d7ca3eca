/*
 * Draws a track with coloured ranges and converts between values and widget pixels, for itself and
 * for its child thumbs. Painting, mouse input and thumb placement share the track ends that the
 * margin sets, so they agree. A change of range, size or margin alters that mapping and therefore
 * places the thumbs again.
 */
#include "Gui/AdvancedSlider.h"

#include "Gui/AdvancedSliderThumb.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace Tavrin::Gui {

AdvancedSlider::AdvancedSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setMinimumHeight(40);
    connect(this, &QSlider::rangeChanged, this, [this] {
        for (auto* t : thumbs())
            placeThumb(t);
    });
}

AdvancedSlider::~AdvancedSlider() = default;

// Names are unique: a name already in use gives back its existing thumb. The slider owns a new
// thumb as its Qt parent; the map only points to it.
AdvancedSliderThumb* AdvancedSlider::addThumb(const QString& name)
{
    if (auto* existing = thumb(name))
        return existing;
    auto* t = new AdvancedSliderThumb(name, this);
    t->setObjectName("thumb_" + name);
    m_thumbs[name] = t;
    placeThumb(t);
    // A child added to a parent already on screen stays hidden until it is shown.
    t->show();
    return t;
}

void AdvancedSlider::removeThumb(const QString& name)
{
    auto it = m_thumbs.find(name);
    if (it == m_thumbs.end())
        return;
    it->second->hide();
    // Deletion waits for the event loop, so a slot run by the thumb's own signal can remove it.
    it->second->deleteLater();
    m_thumbs.erase(it);
}

AdvancedSliderThumb* AdvancedSlider::thumb(const QString& name) const
{
    auto it = m_thumbs.find(name);
    return it == m_thumbs.end() ? nullptr : it->second;
}

QList<AdvancedSliderThumb*> AdvancedSlider::thumbs() const
{
    // The map sorts by name, so this is not the order along the track.
    QList<AdvancedSliderThumb*> out;
    for (const auto& [name, t] : m_thumbs)
        out << t;
    return out;
}

void AdvancedSlider::setRanges(const QList<Range>& ranges)
{
    m_ranges = ranges;
    update();
}

void AdvancedSlider::setPixelMargin(int margin)
{
    m_margin = std::max(0, margin);
    for (auto* t : thumbs())
        placeThumb(t);
    update();
}

int AdvancedSlider::trackLeft() const { return m_margin; }
int AdvancedSlider::trackRight() const { return std::max(trackLeft(), width() - m_margin); }

// With a range of 0 to 1000, a width of 216 and a margin of 8, the track runs from 8 to 208 and
// value 250 lands on 58. An empty range gives the left end.
int AdvancedSlider::valueToPixel(int value) const
{
    const double span = static_cast<double>(maximum()) - minimum();
    if (span <= 0)
        return trackLeft();
    const double r = (static_cast<double>(value) - minimum()) / span;
    return trackLeft() + static_cast<int>(std::lround(r * (trackRight() - trackLeft())));
}

int AdvancedSlider::pixelToValue(int x) const
{
    const int width = trackRight() - trackLeft();
    if (width <= 0)  // hidden or not laid out yet
        return minimum();
    // On that same track pixel 108 gives 500, and a pointer beyond an end gives the minimum or
    // maximum.
    const double r = std::clamp(static_cast<double>(x - trackLeft()) / width, 0.0, 1.0);
    return minimum() + static_cast<int>(std::llround(r * (static_cast<double>(maximum()) - minimum())));
}

void AdvancedSlider::placeThumb(AdvancedSliderThumb* t)
{
    if (!t)
        return;
    // At height 40 the track starts at 24; a default thumb (22 high) ends at 26, any other (26
    // high) at 28.
    const int y = t->styleTag() == "default" ? height() / 2 - t->height() + 6 : height() / 2 - t->height() + 8;
    t->move(valueToPixel(t->value()) - t->width() / 2, std::max(0, y));
}

void AdvancedSlider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int trackY = height() / 2 + 4;
    const QRect track(trackLeft(), trackY, trackRight() - trackLeft(), 8);
    p.fillRect(track, isEnabled() ? QColor(58, 60, 66) : QColor(44, 45, 50));
    for (const Range& r : m_ranges) {
        QColor c = r.style == "deleted" ? QColor(120, 40, 44) : QColor(70, 120, 200);
        if (r.selected)
            c = r.style == "deleted" ? QColor(170, 60, 64) : QColor(96, 160, 255);
        // Range ends count from the widget's left edge, with the end exclusive; QRect::right() is
        // the last pixel inside, hence the + 1.
        const int from = std::clamp(r.from, track.left(), track.right() + 1);
        const int to = std::clamp(r.to, track.left(), track.right() + 1);
        if (to > from)
            p.fillRect(QRect(from, track.top(), to - from, track.height()), c);
        p.fillRect(QRect(to - 1, track.top(), 1, track.height()), QColor(18, 19, 22));
    }
    // The played part up to the slider's own value.
    if (m_ranges.isEmpty())
        p.fillRect(QRect(track.left(), track.top(), valueToPixel(value()) - track.left(), track.height()),
                   QColor(96, 160, 255));
}

void AdvancedSlider::resizeEvent(QResizeEvent* event)
{
    QSlider::resizeEvent(event);
    for (auto* t : thumbs())
        placeThumb(t);
}

void AdvancedSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Marks the drag that the move and release handlers test for.
    setSliderDown(true);
    setValue(pixelToValue(event->pos().x()));
    emit sliderMoved(value());
    event->accept();
}

void AdvancedSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!isSliderDown())
        return;
    setValue(pixelToValue(event->pos().x()));
    emit sliderMoved(value());
}

void AdvancedSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (!isSliderDown())
        return;
    // The last value is set first, so slots of sliderReleased already read it.
    setValue(pixelToValue(event->pos().x()));
    setSliderDown(false);
}

void AdvancedSlider::keyPressEvent(QKeyEvent* event)
{
    // Arrows and page keys step as a slider does; the rest goes to the parent.
    QSlider::keyPressEvent(event);
}

}  // namespace Tavrin::Gui
