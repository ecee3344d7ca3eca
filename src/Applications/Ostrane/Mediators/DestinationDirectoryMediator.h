#pragma once
// The main window's output folder: "same as input" (outputs beside their sources), the
// default folder or a folder of the history. Every selection reaches the window, which
// tells the conversion model. In join mode the one joined output needs a real folder, so
// "same as input" leaves the menu until join mode ends.
#include "src/Applications/Ostrane/Mediators/DirectoryMediator.h"

class MainForm;

namespace Tavrin {

class DestinationDirectoryMediator : public DirectoryMediator {
    Q_OBJECT
public:
    // Selection kinds.
    enum { SameAsInputSelection = 0, FolderSelection = 2 };

    // Loads the history, fills the window's folder menu and tells the window the folder.
    DestinationDirectoryMediator(MainForm& window, QObject* owner, Services services = {});
    ~DestinationDirectoryMediator() override;

    // True at once while the outputs go beside their sources.
    bool CreateDestinationDirectory(const QString& path) const override;
    std::string KeySettingsHistory() const override;
    std::string KeySettingsHistoryLenght() const override;
    // Folders that are gone are dropped, unless they lie in the default folder (made
    // again when used).
    bool VerifyLoadedDirectory(const QString& path) const override;
    virtual void SelectionPath(int kind, const QString& path);

signals:
    void DestinationDirectoryChanged(const QString& path, bool destinationTheSameAsInput);

protected slots:
    void OnActionSelected(const QString& path) override;
    virtual void OnComboBoxTextChanged(const QString& path);
    virtual void OnJoin(bool isJoin);

private:
    bool m_sameAsInput = false;
    MainForm& m_mainForm;
    bool m_join = false;
    int m_selection = SameAsInputSelection;
};

}  // namespace Tavrin
