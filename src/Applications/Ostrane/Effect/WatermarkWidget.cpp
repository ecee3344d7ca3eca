#include "src/Applications/Ostrane/Effect/WatermarkWidget.h"

#include "src/Applications/Ostrane/Effect/CaptionsSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/WatermarkSettingsWidget.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Tavrin {

WatermarkWidget::WatermarkWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName("effectWatermarkWidget");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    m_captionsButton = new QPushButton(this);
    m_captionsButton->setObjectName("captionsButton");
    m_imageButton = new QPushButton(this);
    m_imageButton->setObjectName("imageButton");
    auto* group = new QButtonGroup(this);
    for (QPushButton* b : {m_captionsButton, m_imageButton}) {
        b->setCheckable(true);
        group->addButton(b);
        row->addWidget(b);
    }
    layout->addLayout(row);
    m_stack = new QStackedWidget(this);
    m_captions = new CaptionsSettingsWidget(m_stack);
    m_image = new WatermarkSettingsWidget(m_stack);
    m_stack->addWidget(m_captions);
    m_stack->addWidget(m_image);
    layout->addWidget(m_stack, 1);
    m_captionsButton->setChecked(true);
    connect(m_captionsButton, &QPushButton::clicked, this, [this] {
        ShowCaptions();
        emit CaptionsActivated();
    });
    connect(m_imageButton, &QPushButton::clicked, this, [this] {
        ShowWatermark();
        emit WatermarkActivated();
    });
    Retranslate();
}

WatermarkWidget::~WatermarkWidget() = default;

void WatermarkWidget::ShowCaptions()
{
    m_captionsButton->setChecked(true);
    m_stack->setCurrentWidget(m_captions);
}

void WatermarkWidget::ShowWatermark()
{
    m_imageButton->setChecked(true);
    m_stack->setCurrentWidget(m_image);
}

void WatermarkWidget::Retranslate()
{
    m_captionsButton->setText(QCoreApplication::translate("WatermarkWidget", "Captions"));
    m_imageButton->setText(QCoreApplication::translate("WatermarkWidget", "Image"));
}

void WatermarkWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}

}  // namespace Tavrin
