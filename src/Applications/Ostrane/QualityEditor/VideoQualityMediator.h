#pragma once
// Wires an open video quality editor to the main window: preview-clip status and progress
// in, the controller's requests out as the window's signals.
#include "src/Applications/Ostrane/QualityEditor/IQualityController.h"

#include <QObject>
#include <QSharedPointer>

#include <memory>

class MainForm;

namespace Tavrin::Converter {

class VideoQualityController;
class VideoQualityEditorWidget;

class VideoQualityMediator : public QObject, public IQualityEditorMediator {
    Q_OBJECT
public:
    VideoQualityMediator(std::shared_ptr<VideoQualityController> controller, QSharedPointer<VideoQualityEditorWidget> widget,
                        MainForm& mainForm);
    ~VideoQualityMediator() override;

private:
    void Initialize(MainForm& mainForm);

    std::shared_ptr<VideoQualityController> m_controller;
    QSharedPointer<VideoQualityEditorWidget> m_widget;
};

}  // namespace Tavrin::Converter
