#pragma once
// The first page of the upscaling window: the invitation to drop one video or photo, or
// to click for the open-file dialog. It takes every dropped file; the interactor decides.
#include "Core/PropagateConstPtr.h"
#include "Gui/MFrame.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/IAIUpscalingDragAndDropArea.h"

namespace Tavrin::Converter::AIUpscaling::Details {

class AIUpscalingDragAndDropArea : public GUI::MFrame, public Adapters::IAIUpscalingDragAndDropArea {
    Q_OBJECT
    Q_PROPERTY(QString descriptionColor READ GetDescriptionColor WRITE SetDescriptionColor)
    Q_PROPERTY(QString descriptionFontSize READ GetDescriptionFontSize WRITE SetDescriptionFontSize)
public:
    explicit AIUpscalingDragAndDropArea(QWidget* parent = nullptr);
    ~AIUpscalingDragAndDropArea() override;

    void RegisterEventHandler(Adapters::IAIUpscalingDragAndDropAreaObserver* observer) override;
    void UnregisterEventHandler(Adapters::IAIUpscalingDragAndDropAreaObserver* observer) override;

    QString GetDescriptionColor() const;
    void SetDescriptionColor(const QString& color);
    QString GetDescriptionFontSize() const;
    void SetDescriptionFontSize(const QString& size);
    // The text the area shows (rich text).
    QString GetText() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::AIUpscaling::Details
