#pragma once
// The row of editor tabs: "Adjust audio", "Adjust video", "Effects", "Subtitles",
// "Watermark", "Crop", "Trim". One tab checked at a time; a click announces the tool's id;
// each tab shows whether the item carries its effect and is disabled where it cannot apply.
#include "Gui/MFrame.h"

#include <QMap>
#include <QPushButton>

#include <string>

class QButtonGroup;
class QLabel;

namespace Tavrin {

class EffectsToolBarButton : public QPushButton {
    Q_OBJECT
public:
    explicit EffectsToolBarButton(QWidget* parent = nullptr);
    void SetEffectsIndicatorVisible(bool visible);
    bool IsEffectsIndicatorVisible() const;

private:
    QLabel* m_indicator;
};

class EffectsToolBar : public GUI::MFrame {
    Q_OBJECT
public:
    explicit EffectsToolBar(QWidget* parent = nullptr);
    ~EffectsToolBar() override;

    // As a click on the tab of the id.
    void ActivateEffect(const std::string& id);
    void SetEffectApplied(const std::string& id, bool applied);
    void UpdateAvailableEffectsButtons(bool hasVideo, bool hasAudio, bool isImage, bool picturePreset);
    void UpdateEnabledButtons(bool hasVideo, bool hasAudio, bool isImage, bool picturePreset);
    // Checks the tab without announcing anything.
    void SetChecked(const std::string& id);
    void DropCheckedState();
    EffectsToolBarButton* GetButton(const std::string& id) const { return m_buttons.value(id, nullptr); }

signals:
    void EffectActivated(const std::string& id);

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();
    void OnClicked(const std::string& id);

    QMap<std::string, EffectsToolBarButton*> m_buttons;
    EffectsToolBarButton* m_audio;
    EffectsToolBarButton* m_video;
    EffectsToolBarButton* m_effects;
    EffectsToolBarButton* m_subtitles;
    EffectsToolBarButton* m_watermark;
    EffectsToolBarButton* m_crop;
    EffectsToolBarButton* m_trim;
    QButtonGroup* m_group;
    bool m_watermarkApplied = false, m_captionsApplied = false, m_cropApplied = false, m_rotateApplied = false;
};

}  // namespace Tavrin
