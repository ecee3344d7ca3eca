#pragma once
// The main window's output-folder choice as the conversion orchestrator uses it. GUI thread.
#include <QObject>
#include <QString>

namespace Tavrin {

class IDestinationDirectoryMediator : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Creates the folder (an empty path: the chosen output folder); false, after telling
    // the user, when it cannot be created.
    virtual bool CreateDestinationDirectory(const QString& path) = 0;
    // Remembers the chosen output folder in its history.
    virtual void SaveCurrentDestinationDirectory() = 0;

public slots:
    virtual void OnDestinationBrowseClicked() = 0;
    virtual void OnDestinationOpenClicked() = 0;
    virtual void SetJoin(bool join) = 0;
};

}  // namespace Tavrin
