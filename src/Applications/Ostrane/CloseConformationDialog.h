#pragma once
// Asks what closing the window does while a watch folder could take over: minimise to the
// watch-folder mode or exit, optionally remembered. GUI thread.
#include <QDialog>

#include <memory>

namespace Ui {
class CloseConformationDialog;
}

namespace Tavrin {

class CloseConformationDialog : public QDialog {
    Q_OBJECT
public:
    explicit CloseConformationDialog(QWidget* parent = nullptr);
    ~CloseConformationDialog() override;

    void LoadSettings();
    // No question to ask: nothing is configured to watch, or the choice was remembered.
    bool DontShow() const;
    // 0 minimise to the watch-folder mode, 1 exit.
    int GetSelectedAction() const { return m_selectedAction; }

public slots:
    void OnAccept();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::CloseConformationDialog> m_ui;
    int m_selectedAction = 0;
    bool m_remember = false;
};

}  // namespace Tavrin
