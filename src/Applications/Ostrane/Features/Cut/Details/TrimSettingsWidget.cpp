#include "src/Applications/Ostrane/Features/Cut/Details/TrimSettingsWidget.h"

#include "src/Applications/Ostrane/Features/Cut/Details/CutItemCollectionPanel.h"

#include <QVBoxLayout>

namespace Tavrin {

TrimSettingsWidget::TrimSettingsWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName("TrimSettingsWidget");
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName("hBoxLayout_2");
    layout->setContentsMargins(0, 0, 0, 0);
    m_panel = new Converter::Details::CutItemCollectionPanel(this);
    layout->addWidget(m_panel, 1);
}

}  // namespace Tavrin
