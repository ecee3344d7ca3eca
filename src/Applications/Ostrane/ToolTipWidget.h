#pragma once
// A small frameless pop-up that explains a feature next to its control: a bold header
// with a close button, a body that may hold links, and optionally a "do not show again"
// check box whose state is kept under the owner's settings key. The owner sets the texts,
// the key and the place and calls Show(); the hint goes when the close button is clicked
// or when it loses the focus while the mouse is outside it.
#include <QWidget>

#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

namespace Tavrin {

namespace App {
class ISettingsManager;
}

class ToolTipWidget : public QWidget {
    Q_OBJECT
public:
    // withCheckBox: the hint has its "do not show again" check box. settings: the store of
    // the key; null means the application settings manager.
    ToolTipWidget(QWidget* parent, bool withCheckBox, std::shared_ptr<App::ISettingsManager> settings = nullptr);
    ~ToolTipWidget() override;

    void SetHeaderText(const QString& text);
    // Rich text from the owner.
    void SetBodyText(const QString& text);
    void SetCheckBoxText(const QString& text);
    // The main frame's object name, which selects the hint's look in the style sheet.
    void SetMainWidgetName(const QString& name);
    void SetParentWidgetState(Qt::WindowStates state);
    Qt::WindowStates GetParentWidgetState() const { return m_parentState; }

    // The key of the boolean "do not show again" setting.
    std::string m_settingsKey;
    // When set, Show() works the first time only.
    bool m_showOnce = false;

public slots:
    void Show();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void CheckCursor();
    void OnCheckBoxToggled(bool checked);
    void OnClose();
    std::shared_ptr<App::ISettingsManager> Settings() const;

    const bool m_withCheckBox;
    std::shared_ptr<App::ISettingsManager> m_settings;
    bool m_shown = false;
    bool m_mayHide = false;
    Qt::WindowStates m_parentState = Qt::WindowNoState;
    QTimer* m_timer = nullptr;
    QWidget* m_mainFrame = nullptr;
    QLabel* m_header = nullptr;
    QLabel* m_body = nullptr;
    QPushButton* m_closeButton = nullptr;
    QCheckBox* m_checkBox = nullptr;
};

}  // namespace Tavrin
