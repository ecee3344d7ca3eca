#include "src/Applications/Ostrane/Effect/AbstractItemEditor.h"

namespace Tavrin::Converter {

AbstractItemEditor::AbstractItemEditor(QWidget* parent) : QWidget(parent) {}
AbstractItemEditor::~AbstractItemEditor() = default;

bool AbstractItemEditor::IsAppliedEffect() const { return m_applied; }
std::string AbstractItemEditor::GetEffectTag() const { return {}; }

void AbstractItemEditor::ApplyEffect() { SetAppliedEffect(true); }

void AbstractItemEditor::SetAppliedEffect(bool applied)
{
    m_applied = applied;
    emit ChangeAppliedState(applied);
}

}  // namespace Tavrin::Converter
