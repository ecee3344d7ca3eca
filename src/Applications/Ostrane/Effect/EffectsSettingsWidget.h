#pragma once
// The "Effects" page: seven one-click visual effects as checkable thumbnails. The page
// changes nothing itself; OGLEffectsController turns its clicks into records.
#include "src/Applications/Ostrane/Effect/AbstractItemEditor.h"

#include <QToolButton>

class QLabel;

#include <string>
#include <vector>

namespace Tavrin::Converter {

class EffectsSettingsWidget : public AbstractItemEditor {
    Q_OBJECT
public:
    explicit EffectsSettingsWidget(QWidget* parent = nullptr);
    ~EffectsSettingsWidget() override;

    void SetEffectChecked(const std::string& effectId, bool checked);
    void SetUncommittedEffects(bool uncommitted) { emit ChangeApplyState(uncommitted); }
    bool HasAppliedEffects() const;
    bool IsEffectChecked(const std::string& effectId) const;
    QToolButton* GetPreview(const std::string& effectId) const;

    void SetEditorActive() override;
    void ResetEffects(const std::string& tag) override;
    void ResetToDefaults() override {}
    bool HasDefaultSettings() override { return !HasAppliedEffects(); }

signals:
    void EffectStateChanged(bool state, const std::string& effectName);
    void ResetAllEffects();
    void RequestEffectsUpdate();
    void MoreEffectsClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    struct Preview {
        std::string id;
        QToolButton* button;
        const char* text;
    };
    std::vector<Preview> m_previews;
    QLabel* m_header = nullptr;
    QLabel* m_bottom = nullptr;
};

}  // namespace Tavrin::Converter
