/*
 * Declares a panel that a presenter drives through the ICropPanel setters and listens to through
 * registered observers. The panel keeps just what it needs to redraw itself: the orientation, the
 * output size and the original ratio. The aspect choice lives in the buttons' checked state, not
 * in a field.
 */
#pragma once
// The crop side panel: title, the landscape and portrait pages of ratio presets, "Original",
// the orientation switch, "Maintain aspect ratio" and the output resolution line.
#include "Gui/MFrame.h"
#include "src/Applications/Ostrane/Features/Crop/Adapters/ICropPanel.h"

#include <map>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace Tavrin::GUI {
class MLabel;
}

namespace Tavrin::Converter::Details {

class CropPanel : public GUI::MFrame, public Adapters::ICropPanel {
    Q_OBJECT
public:
    explicit CropPanel(QWidget* parent = nullptr);
    ~CropPanel() override;

    void RegisterEventHandler(Adapters::ICropPanelObserver* observer) override;
    void UnregisterEventHandler(Adapters::ICropPanelObserver* observer) override;
    void KeepProportionsAspectRatio(bool keep) override;
    void SetResolutionSize(const std::pair<unsigned, unsigned>& size) override;
    void SetOriginalAspectType(AspectType type) override;
    void SetFrameAspect(AspectType type) override;
    void SetFrameOrientation(FrameOrientation orientation) override;
    void ResetSelectedAspect() override;

    // The page matters only for OneToOne, which has a button on each page. Returns null for a type
    // without a button, so check the result.
    QPushButton* GetAspectButton(AspectType type, FrameOrientation page = Landscape) const;
    QPushButton* GetFrameOrientationButton() const { return m_frameOrientationButton; }
    QCheckBox* GetKeepAspectRatioCheckBox() const { return m_keepAspectRatioCheckBox; }
    QLabel* GetResolutionSizeLabel() const { return m_resolutionSizeLabel; }
    FrameOrientation GetFrameOrientation() const { return m_frameOrientation; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();
    void ShowPage();

    Core::EventHandlerList<Adapters::ICropPanelObserver> m_observers;
    // The widgets below are owned by their Qt parents; these pointers only refer to them and are
    // set in the constructor's body.
    QLabel* m_cropTitleLabel;
    QPushButton* m_aspectSixteenToNineButton;
    QPushButton* m_aspectFourToThreeButton;
    QPushButton* m_aspectThreeToTwoButton;
    QPushButton* m_aspectOneToOneHButton;
    QPushButton* m_aspectNineToSixteenButton;
    QPushButton* m_aspectThreeToFourButton;
    QPushButton* m_aspectTwoToThreeButton;
    QPushButton* m_aspectOneToOneVButton;
    QPushButton* m_aspectAsOriginalButton;
    QLabel* m_frameOrientationLabel;
    QPushButton* m_frameOrientationButton;
    QCheckBox* m_keepAspectRatioCheckBox;
    GUI::MLabel* m_keepAspectRatioLabel;
    QLabel* m_outputResalutionLabel;
    QLabel* m_resolutionSizeLabel;
    std::pair<unsigned, unsigned> m_resolutionSize{0, 0};
    // Both 0 while no ratio is to be shown in the "Original" caption.
    unsigned m_originalAspectNum = 0, m_originalAspectDen = 0;
    // Keyed by button because the OneToOne type belongs to two of them.
    std::map<QAbstractButton*, AspectType> m_buttonAspects;
    // Must agree with the page on show, so call ShowPage after changing it.
    FrameOrientation m_frameOrientation = Landscape;
    QButtonGroup* m_buttonGroup;
    QStackedWidget* m_pages;
    // True only while KeepProportionsAspectRatio sets the check box, so that change is left out of
    // the statistics.
    bool m_settingKeepAspect = false;
};

}  // namespace Tavrin::Converter::Details
