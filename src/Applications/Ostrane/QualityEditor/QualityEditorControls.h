#pragma once
// Small controls the quality editor pop-ups share: the preview button that turns into a
// progress bar while its clip is made, and a keeper of enabled states.
#include "src/Applications/Ostrane/Progress.h"

#include <QPointer>
#include <QPushButton>

#include <utility>
#include <vector>

class QFrame;
class QLayout;

namespace Tavrin::Converter {

// While progress is on it paints the share done and a click cancels (Canceled) instead of
// clicking.
class ProgressButton : public QPushButton {
    Q_OBJECT
public:
    explicit ProgressButton(QWidget* parent = nullptr);
    void SetProgressEnabled(bool enabled);
    bool IsProgressEnabled() const { return m_progressEnabled; }
    void SetProgress(const Progress& progress);
    int GetPercent() const { return m_percent; }

signals:
    void Canceled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_progressEnabled = false;
    int m_percent = 0;
};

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

}  // namespace Tavrin::Converter
