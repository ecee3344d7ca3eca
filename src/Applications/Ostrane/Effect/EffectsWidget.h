/*
 * Declares the panel that holds the tools' pages and the controls they share. Callers select a
 * page by tool id, reach the page widgets and buttons through getters to connect them, and report
 * back whether Apply and Reset are possible and whether the effect is applied. Widgets are handed
 * out as plain pointers that stay owned by the panel's Qt parent chain, while the two presenters
 * are handed out as shared pointers.
 */
#pragma once
// The editor panel: one settings page per tool in a stack, the "Changes applied
// successfully" note, "Apply to all files" and the Reset, Apply and Done buttons.
#include <QWidget>

#include <map>
#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QStackedWidget;
class QToolButton;

namespace Tavrin {

class AdjustAudioSettingsWidget;
class CaptionsSettingsWidget;
class WatermarkSettingsWidget;
class WatermarkWidget;
class AdjustVideoSettingsWidget;
class CropSettingsWidget;
class TrimSettingsWidget;
namespace Converter {
class EffectsSettingsWidget;
class StabilizerSettingsWidget;
class SubtitlesSettingsProxy;
namespace Adapters {
// A declaration is enough for the shared pointers below: each takes its deleter where the
// presenter is created, in the source file.
class ICropPanelPresenter;
}
namespace UseCases {
class IRotatePresenter;
}
}  // namespace Converter

class EffectsWidget : public QWidget {
    Q_OBJECT
public:
    explicit EffectsWidget(QWidget* parent = nullptr);
    ~EffectsWidget() override;

    // Shows the page of the id; an unknown id shows the first page.
    void ShowEffectSettings(const std::string& id);
    // Lets a caller tell a known id from one for which ShowEffectSettings would fall back to the
    // first page.
    bool HasPage(const std::string& id) const { return m_pages.count(id) > 0; }
    // Besides enabling the button, this re-evaluates the success note, which is hidden while Apply
    // is enabled.
    void OnApplyActiveChanged(bool on);
    void OnResetActiveChanged(bool on);
    void UpdateLabelState(bool visible);
    void ToggleApplyToAllVisibility(bool visible);
    void SetApplyToAll(bool on);

    // The panel connects nothing to these three buttons, so their clicks have an effect only
    // through connections made by callers.
    QToolButton* GetActionResetEffect() const { return m_reset; }
    QToolButton* GetActionApplyEffect() const { return m_apply; }
    QToolButton* GetActionDone() const { return m_done; }
    QCheckBox* GetApplyToAllCheckBox() const { return m_applyToAll; }
    QLabel* GetAppliedLabel() const { return m_appliedLabel; }
    QStackedWidget* GetStack() const { return m_stack; }
    AdjustVideoSettingsWidget* GetAdjustVideoSettingsWidget() const { return m_video; }
    AdjustAudioSettingsWidget* GetAdjustAudioSettingsWidget() const { return m_audio; }
    Converter::EffectsSettingsWidget* GetEffectsSettingsWidget() const { return m_effects; }
    Converter::StabilizerSettingsWidget* GetStabilizerSettingsWidget() const { return m_stabilizer; }
    WatermarkWidget* GetWatermarkPage() const { return m_watermark; }
    CaptionsSettingsWidget* GetCaptionsWidget() const;
    WatermarkSettingsWidget* GetWatermarkSettingsWidget() const;
    CropSettingsWidget* GetCropSettingsWidget() const { return m_crop; }
    Converter::SubtitlesSettingsProxy* GetSubtitlesSettingsProxy() const { return m_subtitles; }
    TrimSettingsWidget* GetTrimSettingsWidget() const { return m_trim; }
    // The caller gets a share in the presenter, not in the panel behind it, which goes away with
    // the crop page.
    std::shared_ptr<Converter::UseCases::IRotatePresenter> GetRotatePresenter() const { return m_rotatePresenter; }
    std::shared_ptr<Converter::Adapters::ICropPanelPresenter> GetCropPanelPresenter() const { return m_cropPanelPresenter; }

signals:
    // Follows the check box, including changes made through SetApplyToAll.
    void ApplyToAllWasTriggered(bool on);
    void SubtitlesIndexChanged(uint32_t uid);

protected:
    void changeEvent(QEvent* event) override;

private:
    void ShowAppliedNote();
    void Retranslate();

    // Tool id to stack index. Several ids may lead to one index, so an index cannot be turned back
    // into a single id.
    std::map<std::string, int> m_pages;
    // This and the other widget pointers have no initial value; the constructor must set each
    // before anything reads it.
    QStackedWidget* m_stack;
    AdjustVideoSettingsWidget* m_video;
    AdjustAudioSettingsWidget* m_audio;
    Converter::EffectsSettingsWidget* m_effects;
    Converter::StabilizerSettingsWidget* m_stabilizer;
    WatermarkWidget* m_watermark;
    CropSettingsWidget* m_crop;
    Converter::SubtitlesSettingsProxy* m_subtitles;
    TrimSettingsWidget* m_trim;
    std::shared_ptr<Converter::UseCases::IRotatePresenter> m_rotatePresenter;
    std::shared_ptr<Converter::Adapters::ICropPanelPresenter> m_cropPanelPresenter;
    QLabel* m_appliedIcon;
    QLabel* m_appliedLabel;
    bool m_effectApplied = false;  // the page's last applied state; the note shows it while nothing waits for Apply
    QCheckBox* m_applyToAll;
    QToolButton* m_reset;
    QToolButton* m_apply;
    QToolButton* m_done;
};

}  // namespace Tavrin
