#pragma once
// The pop-up panel of an image item's quality editor: a quality slider and spin box with a
// percent sign, the quality level and the predicted file size (with a loading animation
// when the prediction takes a while), "Apply quality to all files", Apply and Reset. The
// image mediator fills and reads it.
#include "Core/PropagateConstPtr.h"
#include "Gui/MFrame.h"
#include "Transcoder/SizePrediction/IItemSizePredictor.h"

#include <QString>

namespace Tavrin::Converter {

class ImageQualityEditorWidget : public GUI::MFrame {
    Q_OBJECT
    Q_PROPERTY(QString loadingAnimation READ GetLoadingAnimation WRITE SetLoadingAnimation)
public:
    explicit ImageQualityEditorWidget(QWidget* parent = nullptr);
    ~ImageQualityEditorWidget() override;

    int GetQuality() const;
    void SetQuality(int quality);
    void SetMinQuality(int quality);
    void SetMaxQuality(int quality);
    void SetQualityText(const QString& text);
    void SetSizeStatus(IItemSizePredictor::Status status);
    void SetSize(unsigned long size);
    void SetApplyEnabled(bool enabled);
    void SetResetEnabled(bool enabled);
    void SetApplyToAll(bool applyToAll);
    QString GetLoadingAnimation() const;
    void SetLoadingAnimation(const QString& fileName);

signals:
    void QualityChanged(int quality);
    void ApplyToAllChanged(bool applyToAll);
    void Reset();
    void Closed();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct UI;
    PropagateConstPtr<UI> m_ui;
};

}  // namespace Tavrin::Converter
