#pragma once
// The "Effects" page: seven one-click visual effects as a grid of checkable thumbnails with
// captions. The page changes nothing itself; OGLEffectsController turns its clicks into
// records and sets the check marks back.
#include "src/Applications/Ostrane/Effect/AbstractItemEditor.h"

#include <string>
#include <vector>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QToolButton;

namespace Tavrin::GUI {
class MFrame;
class MLabel;
}  // namespace Tavrin::GUI

namespace Tavrin::Converter {

class VisualEffectPreview;

class EffectsSettingsWidget : public AbstractItemEditor {
    Q_OBJECT
    Q_PROPERTY(int leftContentMargin READ GetLeftContentMargin WRITE SetLeftContentMargin)
    Q_PROPERTY(int rightContentMargin READ GetRightContentMargin WRITE SetRightContentMargin)
    Q_PROPERTY(int topContentMargin READ GetTopContentMargin WRITE SetTopContentMargin)
    Q_PROPERTY(int bottomContentMargin READ GetBottomContentMargin WRITE SetBottomContentMargin)
    Q_PROPERTY(int margin READ GetMargin WRITE SetMargin)
public:
    explicit EffectsSettingsWidget(QWidget* parent = nullptr);
    ~EffectsSettingsWidget() override;

    void SetEffectChecked(const std::string& effectId, bool checked);
    void SetUncommittedEffects(bool uncommitted) { emit ChangeApplyState(uncommitted); }
    bool HasAppliedEffects() const;
    bool IsEffectChecked(const std::string& effectId) const;
    // The thumbnail button of the effect; null for an unknown id.
    QToolButton* GetPreview(const std::string& effectId) const;
    VisualEffectPreview* GetPreviewCell(const std::string& effectId) const;
    // The "More effects?" line shows only where there is an address to open.
    void SetMoreEffectsAvailable(bool available);
    GUI::MLabel* GetMoreEffectsLink() const { return m_link; }

    void SetEditorActive() override;
    void ResetEffects(const std::string& tag) override;
    void ResetToDefaults() override {}
    bool HasDefaultSettings() override { return !HasAppliedEffects(); }

    int GetLeftContentMargin() const { return m_left; }
    void SetLeftContentMargin(int v);
    int GetRightContentMargin() const { return m_right; }
    void SetRightContentMargin(int v);
    int GetTopContentMargin() const { return m_top; }
    void SetTopContentMargin(int v);
    int GetBottomContentMargin() const { return m_bottom; }
    void SetBottomContentMargin(int v);
    int GetMargin() const { return m_margin; }
    void SetMargin(int v);

signals:
    void EffectStateChanged(bool state, const std::string& effectName);
    void ResetAllEffects();
    void RequestEffectsUpdate();
    void MoreEffectsClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();
    void OnEffectClicked(VisualEffectPreview* preview);
    void ApplyMargins();

    int m_left = 0, m_right = 0, m_top = 0, m_bottom = 0, m_margin = 0;
    QBoxLayout* m_layout = nullptr;
    GUI::MFrame* m_mainFrame = nullptr;
    QBoxLayout* m_mainLayout = nullptr;
    GUI::MFrame* m_headerFrame = nullptr;
    QBoxLayout* m_headerLayout = nullptr;
    QLabel* m_header = nullptr;
    GUI::MFrame* m_gridFrame = nullptr;
    QGridLayout* m_grid = nullptr;
    struct Cell {
        VisualEffectPreview* preview;
        const char* text;
    };
    std::vector<Cell> m_previews;  // Black White, Ombrelune, Fish Eye, Fix Vert, Sharpen, Vignette, Wood
    GUI::MLabel* m_link = nullptr;
    GUI::MFrame* m_bottomFrame = nullptr;
    QBoxLayout* m_bottomLayout = nullptr;
    QLabel* m_bottomIcon = nullptr;
    QLabel* m_bottomText = nullptr;
};

}  // namespace Tavrin::Converter
