/*
 * Each widget is a Qt control on one side and an adapter interface on the other: observers
 * register for user input, and setters show a new state. ZoomSlider reports level changes and
 * window moves through two separate lists, while PlayerZoomScrollbar reports moves and new windows
 * through one. Only the scroll bar stores the time bounds and the window, and it derives its
 * range, page and indicator from them.
 */
#pragma once
// The zoom row ("Scale:", zoom out, the level slider, zoom in) with its keys, and the scroll
// bar under the timeline whose handle is the zoom window and which marks the playback
// position with a thin indicator (its look comes from the style sheet's properties).
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/IZoomControls.h"

#include <QFrame>
#include <QScrollBar>

class QLabel;
class QPushButton;
class QSlider;

namespace Tavrin::Converter::Details {

class ZoomSlider : public QFrame, public Adapters::IZoomLevelControl, public Adapters::IZoomWindowControl {
    Q_OBJECT
public:
    explicit ZoomSlider(QWidget* parent = nullptr);

    // The pointer's type picks the overload, so an object that implements both observer interfaces
    // must cast to the one it means.
    void RegisterEventHandler(Adapters::IZoomLevelControlObserver* o) override { m_levelObservers.Add(o); }
    void UnregisterEventHandler(Adapters::IZoomLevelControlObserver* o) override { m_levelObservers.Remove(o); }
    void RegisterEventHandler(Adapters::IZoomWindowControlObserver* o) override { m_windowObservers.Add(o); }
    void UnregisterEventHandler(Adapters::IZoomWindowControlObserver* o) override { m_windowObservers.Remove(o); }
    // Shows or hides the row's controls; the frame itself stays.
    void SetVisible(bool visible) override;
    // The parts are enabled one by one, so zooming in can be off at the last level while zooming
    // out still works.
    void SetControlEnabled(Adapters::IZoomLevelControl::Control control, bool enabled) override;
    void SetTotalZoomLevels(int levels) override;
    void SetZoomLevel(int level) override;
    // The window is the scroll bar's and the timeline's to show.
    void SetTimeBounds(std::int64_t, std::int64_t) override {}
    void SetZoomWindow(std::int64_t, std::int64_t) override {}

    // The row's widgets are children of this frame and are destroyed with it, so callers must not
    // delete them.
    QLabel* ScaleLabel() const { return m_label; }
    QPushButton* ZoomInButton() const { return m_in; }
    QPushButton* ZoomOutButton() const { return m_out; }
    QSlider* LevelSlider() const { return m_slider; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    Core::EventHandlerList<Adapters::IZoomLevelControlObserver> m_levelObservers;
    Core::EventHandlerList<Adapters::IZoomWindowControlObserver> m_windowObservers;
    QLabel* m_label;
    QSlider* m_slider;
    QPushButton* m_in;
    QPushButton* m_out;
};

// A style sheet can set the properties below through qproperty- entries, which find them by name.
// Renaming one here silently detaches the style sheet's entry.
class PlayerZoomScrollbar : public QScrollBar, public Adapters::IPlayerZoomScrollbar {
    Q_OBJECT
    Q_PROPERTY(int indicatorWidth READ getIndicatorWidth WRITE setIndicatorWidth)
    Q_PROPERTY(int indicatorPaddingTop READ getIndicatorPaddingTop WRITE setIndicatorPaddingTop)
    Q_PROPERTY(int indicatorPaddingBottom READ getIndicatorPaddingBottom WRITE setIndicatorPaddingBottom)
    Q_PROPERTY(int indicatorPaddingLeft READ getIndicatorPaddingLeft WRITE setIndicatorPaddingLeft)
    Q_PROPERTY(int indicatorPaddingRight READ getIndicatorPaddingRight WRITE setIndicatorPaddingRight)
    Q_PROPERTY(QString indicatorColor READ getIndicatorColor WRITE setIndicatorColor)
public:
    explicit PlayerZoomScrollbar(QWidget* parent = nullptr);

    void RegisterEventHandler(Adapters::IZoomWindowControlObserver* o) override { m_observers.Add(o); }
    void UnregisterEventHandler(Adapters::IZoomWindowControlObserver* o) override { m_observers.Remove(o); }
    // The bounds and the window arrive in separate calls, and each call recomputes the scroll
    // range if its values changed.
    void SetTimeBounds(std::int64_t min, std::int64_t max) override;
    void SetZoomWindow(std::int64_t start, std::int64_t end) override;
    void SetPlaybackPosition(std::int64_t position) override;

    // The playback indicator's rectangle in the bar's pixels; empty when none is drawn.
    QRect IndicatorRect() const;

    int getIndicatorWidth() const { return m_indicatorWidth; }
    void setIndicatorWidth(int v) { m_indicatorWidth = v; update(); }
    int getIndicatorPaddingTop() const { return m_padTop; }
    void setIndicatorPaddingTop(int v) { m_padTop = v; update(); }
    int getIndicatorPaddingBottom() const { return m_padBottom; }
    void setIndicatorPaddingBottom(int v) { m_padBottom = v; update(); }
    int getIndicatorPaddingLeft() const { return m_padLeft; }
    void setIndicatorPaddingLeft(int v) { m_padLeft = v; update(); }
    int getIndicatorPaddingRight() const { return m_padRight; }
    // The right padding also shortens the track the handle moves on, so the range is recomputed
    // here. The other paddings only place the indicator and need just a repaint.
    void setIndicatorPaddingRight(int v) { m_padRight = v; UpdateBounds(); update(); }
    QString getIndicatorColor() const { return m_indicatorColor; }
    void setIndicatorColor(const QString& v) { m_indicatorColor = v; update(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool Nested() const;
    // Compares exactly: a window one microsecond short of the span still counts as zoomed in and
    // is drawn.
    bool WholeSpan() const { return m_start == m_min && m_end == m_max; }
    int Track() const;
    void UpdateBounds();
    // Connected to valueChanged. It runs when the user moves the bar but not when UpdateBounds
    // writes the value, because signals are blocked there; otherwise setting a window would report
    // a rounded copy of it back.
    void OnValueChanged(int value);

    Core::EventHandlerList<Adapters::IZoomWindowControlObserver> m_observers;
    int m_indicatorWidth = 1;
    int m_padTop = 0, m_padBottom = 0, m_padLeft = 0, m_padRight = 0;
    // Text that QColor can parse, such as a colour name or #rrggbb; it is parsed again at each
    // paint.
    QString m_indicatorColor;
    // With all of them zero the span is empty and Nested() is false, so nothing is drawn before
    // real times are set.
    std::int64_t m_min = 0, m_max = 0, m_start = 0, m_end = 0, m_position = 0;  // µs
};

}  // namespace Tavrin::Converter::Details
