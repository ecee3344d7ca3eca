/*
 * Asks whether pending effect changes should be applied and offers to remember the answer. The two
 * buttons lead to OnApply and OnDontApply, which clear m_closed and then end the dialog as
 * accepted or rejected.
 */
#include "src/Applications/Ostrane/Effect/ApplyEffectsDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVariant>
#include <QVBoxLayout>

namespace Tavrin {

ApplyEffectsDialog::ApplyEffectsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("ApplyEffectsDialog");
    // Clears the one bit for the title bar's help button and keeps the other window flags.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(tr("Attention"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("You have unsaved effect changes. Do you want to apply them to the file?"), this);
    label->setObjectName("label");
    layout->addWidget(label, 5);
    auto* row = new QHBoxLayout;
    m_remember = new QCheckBox(tr("Remember my choice and don't ask again."), this);
    m_remember->setObjectName("remember");
    m_remember->setFocusPolicy(Qt::NoFocus);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName("buttonBox");
    // The standard Ok and Cancel buttons keep their roles under the new texts, so accepted and
    // rejected still fire.
    m_buttons->button(QDialogButtonBox::Ok)->setText(tr("Apply"));
    m_buttons->button(QDialogButtonBox::Ok)->setProperty("styleHint", QStringLiteral("activeButton"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(tr("Don't Apply"));
    m_buttons->button(QDialogButtonBox::Cancel)->setProperty("styleHint", QStringLiteral("rejectButton"));
    row->addWidget(m_remember, 1);
    row->addWidget(m_buttons);
    layout->addLayout(row);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &ApplyEffectsDialog::OnApply);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &ApplyEffectsDialog::OnDontApply);
}

ApplyEffectsDialog::~ApplyEffectsDialog() = default;

bool ApplyEffectsDialog::RememberChecked() const { return m_remember->isChecked(); }

void ApplyEffectsDialog::OnApply()
{
    m_closed = false;
    accept();
}

// Escape and the window's close button reach reject() without passing here and leave m_closed as
// it was, which tells them apart from a deliberate "Don't Apply".
void ApplyEffectsDialog::OnDontApply()
{
    m_closed = false;
    reject();
}

}  // namespace Tavrin
