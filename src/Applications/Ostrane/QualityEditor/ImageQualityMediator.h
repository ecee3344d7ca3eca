#pragma once
// Wires an open image quality editor: the widget's edits to the controller, the controller's
// state back into the widget, and "apply to all" out to the main window.
#include "src/Applications/Ostrane/QualityEditor/IQualityController.h"

#include <QObject>
#include <QSharedPointer>

#include <memory>

class MainForm;

namespace Tavrin::Converter {

class ImageQualityController;
class ImageQualityEditorWidget;

class ImageQualityMediator : public QObject, public IQualityEditorMediator {
    Q_OBJECT
public:
    ImageQualityMediator(std::shared_ptr<ImageQualityController> controller, QSharedPointer<ImageQualityEditorWidget> widget,
                         MainForm& mainForm);
    ~ImageQualityMediator() override;

private slots:
    void OnQualityEdited(int quality);
    void OnEditorClosed();
    void OnEditorReset();
    void OnOutputSizeStatusChanged();

private:
    void Initialize(MainForm& mainForm);
    void UpdateEditorView();

    std::shared_ptr<ImageQualityController> m_controller;
    QSharedPointer<ImageQualityEditorWidget> m_widget;
};

}  // namespace Tavrin::Converter
