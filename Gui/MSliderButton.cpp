/*
 * Turns the slider's value into a level and shows that level as an icon. Value, level count, icon
 * and enabled-state changes all end in ShowLevel, which compares with the cached m_level and does
 * nothing while the level stays the same.
 */
#include "Gui/MSliderButton.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QVariant>

#include <algorithm>

namespace Tavrin::GUI {

MSliderButton::MSliderButton(QWidget* parent) : QFrame(parent)
{
    m_icon = new QLabel(this);
    m_icon->setObjectName("volumeIcon");
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName("volumeSlider");
    m_slider->setRange(0, 100);
    m_slider->setFixedWidth(96);
    m_slider->setFocusPolicy(Qt::NoFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(m_icon);
    row->addWidget(m_slider);
    // The level is brought up to date first, so a listener to valueChanged that reads Level() gets
    // the one for the new value.
    connect(m_slider, &QSlider::valueChanged, this, [this](int v) {
        ShowLevel();
        emit valueChanged(v);
    });
    ShowLevel();
}

int MSliderButton::LevelOf(int value, int max, int levels)
{
    if (value <= 0 || max <= 0 || levels < 2)
        return 0;
    // Rounded up, so any sound at all is above silence.
    const long long v = std::min(value, max);
    // With 4 levels over 0..100, 33 gives (99 + 99) / 100 = 1 and 34 gives (102 + 99) / 100 = 2.
    // The wide type keeps the product from overflowing.
    return static_cast<int>((v * (levels - 1) + max - 1) / max);
}

void MSliderButton::setVolumeLevels(int levels)
{
    m_levels = std::max(2, levels);
    ShowLevel();
}

void MSliderButton::setLevelIcons(const QList<QIcon>& icons)
{
    m_icons = icons;
    // No level equals -1, so ShowLevel gets past its early return and draws the new icon even when
    // the level is the same.
    m_level = -1;
    ShowLevel();
}

int MSliderButton::value() const { return m_slider->value(); }
void MSliderButton::setRange(int min, int max) { m_slider->setRange(min, max); }

void MSliderButton::setValue(int value) { m_slider->setValue(value); }

void MSliderButton::ShowLevel()
{
    const int level = LevelOf(m_slider->value() - m_slider->minimum(), m_slider->maximum() - m_slider->minimum(), m_levels);
    if (level == m_level)
        return;
    m_level = level;
    if (level < m_icons.size())
        m_icon->setPixmap(m_icons[level].pixmap(24, 24, isEnabled() ? QIcon::Normal : QIcon::Disabled));
    // Style sheet rules that select on volumeLevel are matched again only on a repolish, and
    // m_level must already hold the new level by then.
    style()->unpolish(this);
    style()->polish(this);
    emit LevelChanged(level);
}

void MSliderButton::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::LanguageChange) {
        m_level = -1;
        ShowLevel();
    }
}

}  // namespace Tavrin::GUI
