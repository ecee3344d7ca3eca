#pragma once
// "You have unsaved effect changes...": Apply, Don't Apply, or closed without a choice.
#include <QDialog>

class QCheckBox;
class QDialogButtonBox;

namespace Tavrin {

class ApplyEffectsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ApplyEffectsDialog(QWidget* parent = nullptr);
    ~ApplyEffectsDialog() override;

    bool RememberChecked() const;
    // True until a button was pressed.
    bool ClosedWithoutChoice() const { return m_closed; }
    QDialogButtonBox* GetButtonBox() const { return m_buttons; }
    QCheckBox* GetRemember() const { return m_remember; }

private:
    void OnApply();
    void OnDontApply();

    bool m_closed = true;
    QCheckBox* m_remember;
    QDialogButtonBox* m_buttons;
};

}  // namespace Tavrin
