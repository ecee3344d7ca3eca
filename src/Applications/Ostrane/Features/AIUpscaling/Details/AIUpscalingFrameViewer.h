#pragma once
// One frame before and after the upscaling as a single split picture: the source's left
// half against the upscaled frame's right half, the resolutions above, and an animation
// while the upscaled frame is made.
#include "Core/PropagateConstPtr.h"
#include "Gui/MFrame.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/IAIUpscalingFrameViewerPresenter.h"

namespace Tavrin::Converter::AIUpscaling::Details {

class AIUpscalingFrameViewer : public GUI::MFrame, public Adapters::IAIUpscalingFrameViewerPresenter {
    Q_OBJECT
    Q_PROPERTY(QString progressAnimation READ GetProgressAnimation WRITE SetProgressAnimation)
public:
    explicit AIUpscalingFrameViewer(QWidget* parent = nullptr);
    ~AIUpscalingFrameViewer() override;

    void RegisterEventHandler(Adapters::IAIUpscalingFrameViewerPresenterObserver* observer) override;
    void UnregisterEventHandler(Adapters::IAIUpscalingFrameViewerPresenterObserver* observer) override;
    void SetInputResolution(const Resolution& resolution) override;
    void SetOutputResolution(const Resolution& resolution) override;
    void SetInputFrame(const QImage& image) override;
    void SetOutputFrame(const QImage& image) override;
    void ClearOutputFrame() override;
    void StartProgressAnimation() override;
    void StopProgressAnimation() override;

    QString GetProgressAnimation() const;
    void SetProgressAnimation(const QString& file);

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::AIUpscaling::Details
