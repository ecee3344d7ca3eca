#pragma once
// Small builders for the editor pages' forms: a slider with its value edit kept in step,
// labels, check boxes and help buttons with the object names the style sheet knows.
#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVariant>

namespace Tavrin::Effects {

// The two always show the same value; the slider's handlers run once per distinct value.
inline void BindSliderAndSpinbox(QAbstractSlider* slider, QSpinBox* spinBox)
{
    QObject::connect(slider, &QAbstractSlider::rangeChanged, spinBox, &QSpinBox::setRange);
    QObject::connect(slider, &QAbstractSlider::valueChanged, spinBox, &QSpinBox::setValue);
    QObject::connect(spinBox, qOverload<int>(&QSpinBox::valueChanged), slider, &QAbstractSlider::setValue);
}

inline QLabel* AddLabel(QBoxLayout* layout, QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    layout->addWidget(label);
    return label;
}

inline void AddSliderRow(QBoxLayout* layout, QWidget* parent, const char* rowName, int min, int max, QSlider*& slider, QSpinBox*& spin,
                         const char* sliderName, const char* spinName)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QString::fromLatin1(rowName));
    auto* h = new QHBoxLayout(row);
    h->setSpacing(6);
    h->setContentsMargins(0, 0, 0, 0);
    slider = new QSlider(Qt::Horizontal, row);
    slider->setObjectName(QString::fromLatin1(sliderName));
    slider->setFocusPolicy(Qt::NoFocus);
    spin = new QSpinBox(row);
    spin->setObjectName(QString::fromLatin1(spinName));
    spin->setFrame(false);
    spin->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    spin->setMinimumWidth(56);
    spin->setProperty("maxLenght", 4);
    spin->setRange(min, max);
    BindSliderAndSpinbox(slider, spin);
    slider->setRange(min, max);
    h->addWidget(slider, 1);
    h->addWidget(spin);
    layout->addWidget(row);
}

inline QCheckBox* MakeCheckBox(QWidget* parent, const char* name)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

inline QToolButton* MakeHelpButton(QWidget* parent, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFocusPolicy(Qt::NoFocus);
    button->setProperty("styleHint", QStringLiteral("helpButton"));
    return button;
}

}  // namespace Tavrin::Effects
