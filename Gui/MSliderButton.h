#pragma once
// A volume control of the widget library: an icon that shows the level the value falls in
// and a slider beside it. The value's range is split into levels: level 0 is the value 0
// (silence), the other levels share the rest evenly, so with 4 levels over 0..100 the
// icon changes at 1, 34 and 67.
#include <QFrame>
#include <QIcon>
#include <QList>

class QLabel;
class QSlider;

namespace Tavrin::GUI {

class MSliderButton : public QFrame {
    Q_OBJECT
    Q_PROPERTY(int volumeLevel READ Level NOTIFY LevelChanged)
public:
    explicit MSliderButton(QWidget* parent = nullptr);

    // Levels of at least 2; the icons, one per level from silence up, when given.
    void setVolumeLevels(int levels);
    int volumeLevels() const { return m_levels; }
    void setLevelIcons(const QList<QIcon>& icons);
    int value() const;
    void setRange(int min, int max);
    // The level a value falls in, for these levels over 0..max.
    static int LevelOf(int value, int max, int levels);
    int Level() const { return m_level; }

    QSlider* Slider() const { return m_slider; }
    QLabel* Icon() const { return m_icon; }

public slots:
    void setValue(int value);

signals:
    void valueChanged(int value);
    void LevelChanged(int level);

protected:
    void changeEvent(QEvent* event) override;

private:
    void ShowLevel();

    QLabel* m_icon;
    QSlider* m_slider;
    QList<QIcon> m_icons;
    int m_levels = 4;
    int m_level = -1;
};

}  // namespace Tavrin::GUI
