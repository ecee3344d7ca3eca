#pragma once
// The page of the Crop tab, registered for the crop and the rotate tools: the rotate-and-flip
// panel above the crop panel. The panels do the work; the page only hosts them. Frame
// reports are ignored: the crop frame talks to the crop use case directly.
#include "src/Applications/Ostrane/Effect/AbstractItemEditor.h"
#include "src/Applications/Ostrane/Effect/SelectionFrameSettings.h"

namespace Tavrin {

namespace Converter::Details {
class CropPanel;
class RotatePanel;
}  // namespace Converter::Details

class CropSettingsWidget : public Converter::AbstractItemEditor, public Converter::ISelectionFrameEventListener {
    Q_OBJECT
public:
    explicit CropSettingsWidget(QWidget* parent = nullptr);
    ~CropSettingsWidget() override;

    void SetEditorActive() override;
    void ResetToDefaults() override {}
    bool HasDefaultSettings() override { return false; }
    void SettingsChanged(const Converter::SelectionFrameSettings&) override {}

    // Owned by the page.
    Converter::Details::RotatePanel* GetRotatePanel() const { return m_rotatePanel; }
    Converter::Details::CropPanel* GetCropPanel() const { return m_cropPanel; }

private:
    Converter::Details::RotatePanel* m_rotatePanel;
    Converter::Details::CropPanel* m_cropPanel;
};

}  // namespace Tavrin
