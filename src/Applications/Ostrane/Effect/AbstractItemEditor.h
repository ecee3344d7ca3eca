#pragma once
// The base of the editor pages, in the form the item proxies need: whether the page's
// effect is applied, its tag, its apply, and the signals that drive the page's buttons.
// The effects editor builds its pages on it.
#include <QWidget>

#include <string>

namespace Tavrin::Converter {

class AbstractItemEditor : public QWidget {
    Q_OBJECT
public:
    explicit AbstractItemEditor(QWidget* parent = nullptr);
    ~AbstractItemEditor() override;

    bool IsAppliedEffect() const;
    virtual std::string GetEffectTag() const;
    // Records the page's effect as applied.
    virtual void ApplyEffect();

signals:
    void ItemChanged();
    void ChangeResetState(bool enabled);
    void ChangeApplyState(bool enabled);
    void ChangeAppliedState(bool applied);

protected:
    void SetAppliedEffect(bool applied);

private:
    bool m_applied = false;
};

}  // namespace Tavrin::Converter
