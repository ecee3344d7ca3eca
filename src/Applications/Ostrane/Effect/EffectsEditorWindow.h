#pragma once
// The effects editor's window: the tool bar over a preview of the edited item as it will
// be converted, beside the editor panel.
#include <QImage>
#include <QWidget>

class QLabel;

namespace Tavrin {

class EffectsToolBar;
class EffectsWidget;

class EffectsEditorWindow : public QWidget {
    Q_OBJECT
public:
    explicit EffectsEditorWindow(QWidget* parent = nullptr);
    ~EffectsEditorWindow() override;

    EffectsToolBar* GetToolBar() const { return m_toolBar; }
    EffectsWidget* GetPanel() const { return m_panel; }
    QLabel* GetPreview() const { return m_preview; }
    // Shows the frame; a null image leaves a plain area.
    void SetPreviewImage(const QImage& image);

signals:
    void CloseRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowScaled();

    EffectsToolBar* m_toolBar;
    EffectsWidget* m_panel;
    QLabel* m_preview;
    QImage m_image;
};

}  // namespace Tavrin
