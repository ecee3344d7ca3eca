/*
 * Builds one thumbnail cell from nested frames and layouts and links its button to its caption.
 * The button's toggled signal restyles the caption, and its clicked signal leaves the cell as
 * PresetClicked. The margin setters store their value and then reapply all margins together.
 */
#include "src/Applications/Ostrane/Effect/VisualEffectPreview.h"

#include "src/Applications/Ostrane/Effect/ContentMargins.h"
#include "Gui/MFrame.h"
#include "Gui/StyleHelpers.h"
#include "src/Applications/Ostrane/Effect/VisualEffectPreset.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Tavrin::Converter {

const QString HINT_PRESSED = QStringLiteral("pressed");
const QString HINT_NORMAL = QStringLiteral("normal");

VisualEffectPreview::VisualEffectPreview(QWidget* parent, std::string effectId) : QWidget(parent), m_effectId(std::move(effectId))
{
    m_layout = new QHBoxLayout(this);
    m_frame = new GUI::MFrame(this, "previewFrame");
    m_layout->addWidget(m_frame);
    m_frameLayout = new QVBoxLayout(m_frame);
    m_buttonFrame = new GUI::MFrame(m_frame, "previewButtonFrame");
    m_frameLayout->addWidget(m_buttonFrame);
    m_buttonLayout = new QHBoxLayout(m_buttonFrame);
    m_button = new VisualEffectPreset(m_buttonFrame);
    m_button->setObjectName("previewToolButton");
    m_buttonLayout->addWidget(m_button);
    m_labelFrame = new GUI::MFrame(m_frame, "previewLabelFrame");
    m_frameLayout->addWidget(m_labelFrame);
    m_labelLayout = new QVBoxLayout(m_labelFrame);
    m_label = new QLabel(m_labelFrame);
    m_label->setObjectName("previewLabel");
    m_label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_labelLayout->addWidget(m_label);
    m_labelLayout->addStretch(1);
    ApplyMargins();
    // No toggled signal has come yet, so the caption gets its starting hint here.
    GUI::ApplyStyleHint(m_label, HINT_NORMAL);
    // Toggled fires for SetChecked as well as for a click, so the caption follows either one.
    connect(m_button, &QToolButton::toggled, m_label,
            [this](bool checked) { GUI::ApplyStyleHint(m_label, checked ? HINT_PRESSED : HINT_NORMAL); }, Qt::DirectConnection);
    // Clicked does not fire for setChecked, so selecting a cell from code emits no PresetClicked
    // and cannot loop back into the code that did it.
    connect(m_button, &QToolButton::clicked, this, &VisualEffectPreview::PresetClicked);
}

VisualEffectPreview::~VisualEffectPreview() = default;

void VisualEffectPreview::SetText(const QString& text) { m_label->setText(text); }
bool VisualEffectPreview::IsChecked() const { return m_button->isChecked(); }
// Takes effect only on a checkable button. The constructor does not make it checkable, so the
// owner has to do that through GetButton.
void VisualEffectPreview::SetChecked(bool checked) { m_button->setChecked(checked); }
void VisualEffectPreview::SetPointingHandCursor() { m_button->setCursor(Qt::PointingHandCursor); }

// Resolves the five stored values into one set of margins and passes it to all four layouts. The
// layouts are nested, so a margin given to each of them adds up on the way in to the thumbnail.
void VisualEffectPreview::ApplyMargins()
{
    SetContentMargins({m_layout, m_frameLayout, m_buttonLayout, m_labelLayout},
                      ResolveContentMargins(m_left, m_top, m_right, m_bottom, m_margin));
}

// As in the other margin setters, the value is stored first and the margins are then worked out
// from all five fields, so the order in which properties are set does not affect the final result.
void VisualEffectPreview::SetLeftContentMargin(int v)
{
    m_left = v;
    ApplyMargins();
}
void VisualEffectPreview::SetRightContentMargin(int v)
{
    m_right = v;
    ApplyMargins();
}
void VisualEffectPreview::SetTopContentMargin(int v)
{
    m_top = v;
    ApplyMargins();
}
void VisualEffectPreview::SetBottomContentMargin(int v)
{
    m_bottom = v;
    ApplyMargins();
}
void VisualEffectPreview::SetMargin(int v)
{
    m_margin = v;
    ApplyMargins();
}

}  // namespace Tavrin::Converter
