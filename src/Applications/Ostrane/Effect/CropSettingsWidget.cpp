/*
 * Builds the Crop tab's page: a rotate panel on top of a crop panel in a tight column, with a
 * spacer that takes the spare height. The picture resources are registered before the panels are
 * made. The class ids set last tell the editor base which effects belong to this page: crop,
 * transpose and flip.
 */
#include "src/Applications/Ostrane/Effect/CropSettingsWidget.h"

#include "Proc/Settings/SettingsEffectCrop.h"
#include "Proc/Settings/SettingsEffectFlip.h"
#include "Proc/Settings/SettingsEffectTranspose.h"
#include "src/Applications/Ostrane/Features/Crop/Details/CropPanel/CropPanel.h"
#include "src/Applications/Ostrane/Features/Rotate/Details/RotatePanel.h"

#include <QVBoxLayout>

#include <mutex>

// The pictures of the Crop tab live in this library's resources, which a static link would
// leave out unless something names them.
static void InitCropResourcesOnce()
{
    // Q_INIT_RESOURCE must not be used inside a namespace, hence a global function; call_once
    // keeps the registration to a single run however many pages are built.
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(Crop); });
}

namespace Tavrin {

CropSettingsWidget::CropSettingsWidget(QWidget* parent) : Converter::AbstractItemEditor(parent)
{
    InitCropResourcesOnce();
    if (objectName().isEmpty())
        setObjectName("CropSettingsWidget");
    resize(387, 445);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // A fresh QSizePolicy has the height-for-width flag off, so the widget's own is carried over.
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
