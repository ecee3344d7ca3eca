#pragma once
// The zoom slider with its zoom-out and zoom-in buttons, and the scroll bar that moves the
// zoom window over the item.
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/IZoomControls.h"

#include <QFrame>
#include <QScrollBar>

class QPushButton;
class QSlider;

namespace Tavrin::Converter::Details {

class ZoomSlider : public QFrame, public Adapters::IZoomLevelControl {
    Q_OBJECT
public:
    explicit ZoomSlider(QWidget* parent = nullptr);

    void RegisterEventHandler(Adapters::IZoomLevelControlObserver* o) override { m_observers.Add(o); }
    void UnregisterEventHandler(Adapters::IZoomLevelControlObserver* o) override { m_observers.Remove(o); }
    void SetVisible(bool visible) override { setVisible(visible); }
    void SetControlEnabled(Control control, bool enabled) override;
    void SetTotalZoomLevels(int levels) override;
    void SetZoomLevel(int level) override;

    QPushButton* ZoomInButton() const { return m_in; }
    QPushButton* ZoomOutButton() const { return m_out; }
    QSlider* LevelSlider() const { return m_slider; }

private:
    Core::EventHandlerList<Adapters::IZoomLevelControlObserver> m_observers;
    QPushButton* m_out;
    QSlider* m_slider;
    QPushButton* m_in;
};

class ZoomScrollBar : public QScrollBar, public Adapters::IPlayerZoomScrollbar {
    Q_OBJECT
public:
    explicit ZoomScrollBar(QWidget* parent = nullptr);

    void RegisterEventHandler(Adapters::IZoomWindowControlObserver* o) override { m_observers.Add(o); }
    void UnregisterEventHandler(Adapters::IZoomWindowControlObserver* o) override { m_observers.Remove(o); }
    void SetTimeBounds(std::int64_t min, std::int64_t max) override;
    void SetZoomWindow(std::int64_t start, std::int64_t end) override;
    void SetPlaybackPosition(std::int64_t) override {}

private:
    void Update();

    Core::EventHandlerList<Adapters::IZoomWindowControlObserver> m_observers;
    std::int64_t m_min = 0, m_max = 0, m_start = 0, m_end = 0;  // ms
    bool m_updating = false;
};

}  // namespace Tavrin::Converter::Details
