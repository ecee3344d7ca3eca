#pragma once
// Wires an open audio quality editor to the main window: preview-clip status and progress
// in, the controller's requests out as the window's signals.
#include "src/Applications/Ostrane/QualityEditor/IQualityController.h"

#include <QObject>
#include <QSharedPointer>

#include <memory>

class MainForm;

namespace Tavrin::Converter {

class AudioQualityController;
class AudioQualityEditorWidget;

class AudioQualityMediator : public QObject, public IQualityEditorMediator {
    Q_OBJECT
public:
    AudioQualityMediator(std::shared_ptr<AudioQualityController> controller, QSharedPointer<AudioQualityEditorWidget> widget,
                        MainForm& mainForm);
    ~AudioQualityMediator() override;

private:
    void Initialize(MainForm& mainForm);

    std::shared_ptr<AudioQualityController> m_controller;
    QSharedPointer<AudioQualityEditorWidget> m_widget;
};

}  // namespace Tavrin::Converter
