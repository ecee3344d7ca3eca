/*
 * Declares a widget that ties a checkable thumbnail and its caption to an effect id which stays
 * fixed after construction. Its margins are Qt properties, so style sheets can set them, and
 * clicks come out as PresetClicked.
 */
#pragma once
// One cell of the effects page: a thumbnail button over its caption, bound to one effect
// id. The caption takes the style hint "pressed" while the button is checked.
#include <QWidget>

#include <string>

class QBoxLayout;
class QLabel;

namespace Tavrin {
class VisualEffectPreset;
namespace GUI {
class MFrame;
}
}  // namespace Tavrin

namespace Tavrin::Converter {

// Declared here so that other code can compare or set the same hint texts. They are defined in a
// source file, so initialisers of globals elsewhere must not rely on them.
extern const QString HINT_PRESSED;
extern const QString HINT_NORMAL;

class VisualEffectPreview : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int leftContentMargin READ GetLeftContentMargin WRITE SetLeftContentMargin)
    Q_PROPERTY(int rightContentMargin READ GetRightContentMargin WRITE SetRightContentMargin)
    Q_PROPERTY(int topContentMargin READ GetTopContentMargin WRITE SetTopContentMargin)
    Q_PROPERTY(int bottomContentMargin READ GetBottomContentMargin WRITE SetBottomContentMargin)
    Q_PROPERTY(int margin READ GetMargin WRITE SetMargin)
public:
    VisualEffectPreview(QWidget* parent, std::string effectId);
    ~VisualEffectPreview() override;

    void SetText(const QString& text);
    bool IsChecked() const;
    void SetChecked(bool checked);
    std::string GetEffectId() const { return m_effectId; }
    void SetPointingHandCursor();
    // The button and the label are handed out for direct setup but stay owned by the cell; callers
    // must not delete them.
    VisualEffectPreset* GetButton() const { return m_button; }
    QLabel* GetLabel() const { return m_label; }

    int GetLeftContentMargin() const { return m_left; }
    void SetLeftContentMargin(int v);
    int GetRightContentMargin() const { return m_right; }
    void SetRightContentMargin(int v);
    int GetTopContentMargin() const { return m_top; }
    void SetTopContentMargin(int v);
    int GetBottomContentMargin() const { return m_bottom; }
    void SetBottomContentMargin(int v);
    int GetMargin() const { return m_margin; }
    void SetMargin(int v);

signals:
    // Emitted when the button is clicked, not when SetChecked changes its state.
    void PresetClicked();

private:
    void ApplyMargins();

    // These widgets and layouts are all owned through their Qt parents, so the destructor has
    // nothing to delete.
    GUI::MFrame* m_frame;
    QBoxLayout* m_layout;
    QBoxLayout* m_frameLayout;
    GUI::MFrame* m_buttonFrame;
    QBoxLayout* m_buttonLayout;
    VisualEffectPreset* m_button;
    GUI::MFrame* m_labelFrame;
    QBoxLayout* m_labelLayout;
    QLabel* m_label;
    // The raw values as set through the properties; the margins in use are worked out from all
    // five in ApplyMargins.
    int m_left = 0, m_right = 0, m_top = 0, m_bottom = 0, m_margin = 0;
    std::string m_effectId;
};

}  // namespace Tavrin::Converter
