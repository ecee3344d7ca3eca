#pragma once
// Small helpers the quality editor pop-ups share: a keeper of enabled states, their
// resources and row frames. The preview button is the program's ProgressButton.
#include <QPointer>
#include <QString>

#include <utility>
#include <vector>

class QFrame;
class QLayout;

namespace Tavrin::Converter {

// Remembers the enabled state of widgets, disables them, and gives the states back.
class WidgetEnabledSaver {
public:
    void SaveAndDisable(const std::vector<QWidget*>& widgets);
    void Restore();

private:
    std::vector<std::pair<QPointer<QWidget>, bool>> m_saved;
};

// The editors' icons and loading animation in the Qt resources; call before using them.
void InitQualityEditorResources();
// The animation the pop-ups show while a size is predicted, unless the style sheet names another.
inline const char* const DEFAULT_LOADING_ANIMATION = ":/icons/QualityEditor/loading.gif";

// A frame with a zero-margin, zero-spacing box layout.
QFrame* MakeRowFrame(const QString& name, QWidget* parent, bool vertical = false);

// Every editor's last row: "Apply to all" on the left, Reset and Apply on the right.
QFrame* MakeApplyRow(QWidget* parent, QWidget* applyToAllBox, QWidget* applyToAllLabel, QWidget* resetButton,
                     QWidget* applyButton);

}  // namespace Tavrin::Converter
