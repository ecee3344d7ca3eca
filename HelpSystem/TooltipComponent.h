#pragma once
// A hint: a short text about one widget of an area.
#include "HelpSystem/TutorialComponent.h"

namespace Tavrin::HelpSystem {

class TooltipComponent : public TutorialComponent {
    Q_OBJECT
public:
    TooltipComponent(ID id, QString text, GUI::Target target, std::shared_ptr<ITargetHighlighter> highlighter,
                     GUI::PlacementUtils::Placement placement);

    QString GetText() const;
    // Emits TextChanged when the text differs.
    void SetText(const QString& text);

signals:
    void TextChanged(const QString& text);

private:
    QString m_text;
};

}  // namespace Tavrin::HelpSystem
