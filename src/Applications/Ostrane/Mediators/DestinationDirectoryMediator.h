#pragma once
// The main window's output folder: the model's destination, created on demand. Until the
// folder button and its history land, browsing and the history do nothing.
#include "src/Applications/Ostrane/Mediators/IDestinationDirectoryMediator.h"

class MainForm;

namespace Tavrin {

class TranscoderModel;

class DestinationDirectoryMediator : public IDestinationDirectoryMediator {
    Q_OBJECT
public:
    DestinationDirectoryMediator(MainForm& mainForm, TranscoderModel& model, QObject* parent = nullptr);

    bool CreateDestinationDirectory(const QString& path) override;
    void SaveCurrentDestinationDirectory() override {}

    void OnDestinationBrowseClicked() override {}
    void OnDestinationOpenClicked() override;
    void SetJoin(bool) override {}

private:
    MainForm& m_mainForm;
    TranscoderModel& m_model;
};

}  // namespace Tavrin
