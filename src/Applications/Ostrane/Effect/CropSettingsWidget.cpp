#include "src/Applications/Ostrane/Effect/CropSettingsWidget.h"

#include "Proc/Settings/SettingsEffectCrop.h"
#include "Proc/Settings/SettingsEffectFlip.h"
#include "Proc/Settings/SettingsEffectTranspose.h"
#include "src/Applications/Ostrane/Features/Crop/Details/CropPanel/CropPanel.h"
#include "src/Applications/Ostrane/Features/Rotate/Details/RotatePanel.h"

#include <QVBoxLayout>

namespace Tavrin {

CropSettingsWidget::CropSettingsWidget(QWidget* parent) : Converter::AbstractItemEditor(parent)
{
    if (objectName().isEmpty())
        setObjectName("CropSettingsWidget");
    resize(387, 445);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(sizePolicy().hasHeightForWidth());
    setSizePolicy(policy);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName("vBoxLayout_10");
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_rotatePanel = new Converter::Details::RotatePanel(this);
    m_rotatePanel->setObjectName("effectRotatePanel");
    layout->addWidget(m_rotatePanel);
    m_cropPanel = new Converter::Details::CropPanel(this);
    m_cropPanel->setObjectName("effectCropPanel");
    layout->addWidget(m_cropPanel);
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    SetEffectClassIds({Proc::SettingsEffectCrop::CLASS_ID, Proc::SettingsEffectTranspose::CLASS_ID, Proc::SettingsEffectFlip::CLASS_ID});
}

CropSettingsWidget::~CropSettingsWidget() = default;

void CropSettingsWidget::SetEditorActive() { Converter::AbstractItemEditor::SetEditorActive(); }

}  // namespace Tavrin
