/*
 * Shows a before and after comparison in which the left half of the input frame meets the right
 * half of the output frame at a separator. Each image is scaled to the shared frame area, cut in
 * half and given to its own pixmap widget. StartProgressAnimation and ClearOutputFrame empty the
 * output side, and the next SetOutputFrame fills it again; StopProgressAnimation ends only the
 * animation. The resolution labels are set independently of the images.
 */
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingFrameViewer.h"

#include "GuiUtil/WidgetUtils.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingScaledPixmap.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/FrameHelpers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

namespace Tavrin::Converter::AIUpscaling::Details {

namespace {
// Returns its argument with the object name set, so each member is created and named in one
// statement.
template <class W>
W* Named(W* widget, const char* member)
{
    widget->setObjectName(Util::removeClassMemberPrefix(member));
    return widget;
}
}  // namespace

struct AIUpscalingFrameViewer::Impl {
    Core::EventHandlerList<Adapters::IAIUpscalingFrameViewerPresenterObserver> observers;
    QLabel* m_beforeLabel = nullptr;
    QLabel* m_inputResalutionLabel = nullptr;
    QLabel* m_afterLabel = nullptr;
    QLabel* m_outputResalutionLabel = nullptr;
    QLabel* m_preloaderIcon = nullptr;
    AIUpscalingScaledPixmap* m_inputFrameLabel = nullptr;
    AIUpscalingScaledPixmap* m_outputFrameLabel = nullptr;
    QMovie* m_progressAnimation = nullptr;
    GUI::MFrame* m_frameAreaFrame = nullptr;

    void Retranslate()
    {
        m_beforeLabel->setText(QCoreApplication::translate("AIUpscalingFrameViewer", "Before:"));
        m_afterLabel->setText(QCoreApplication::translate("AIUpscalingFrameViewer", "After:"));
    }

    // Fits the image into the whole frame area and not into one half, because the two halves
    // together form one picture. In an 800x600 area a 1920x1080 input and its 7680x4320 output
    // both become 800x450, so the halves line up. The area's size is read at the time of the call.
    QPixmap Scaled(const QImage& image) const
    {
        // A null image gives a null pixmap, which the callers pass on without cutting it.
        if (image.isNull())
            return {};
        return QPixmap::fromImage(image.scaled(m_frameAreaFrame->size(), Qt::KeepAspectRatio, Qt::FastTransformation));
    }
};

AIUpscalingFrameViewer::AIUpscalingFrameViewer(QWidget* parent)
    : GUI::MFrame(parent, "aiUpscalingFrameViewer"), m_impl(MakePropagateConst<Impl>())
{
    Impl& d = *m_impl;
    d.m_beforeLabel = Named(new QLabel(this), "m_beforeLabel");
    d.m_inputResalutionLabel = Named(new QLabel(this), "m_inputResalutionLabel");
    d.m_afterLabel = Named(new QLabel(this), "m_afterLabel");
    d.m_outputResalutionLabel = Named(new QLabel(this), "m_outputResalutionLabel");
    d.m_preloaderIcon = Named(new QLabel(this), "m_preloaderIcon");
    d.m_inputFrameLabel = Named(new AIUpscalingScaledPixmap(this), "m_inputFrameLabel");
    d.m_outputFrameLabel = Named(new AIUpscalingScaledPixmap(this), "m_outputFrameLabel");
    d.m_progressAnimation = new QMovie(this);
    d.m_progressAnimation->setObjectName(Util::removeClassMemberPrefix("m_progressAnimation"));
    d.m_frameAreaFrame = Named(new GUI::MFrame(this), "m_frameAreaFrame");
    UseFusion(this);

    auto* main = new QVBoxLayout(this);
    main->setObjectName("mainContentLayout");
    auto* info = new GUI::MFrame(this, "frameInfoFrame");
    auto* infoLayout = new QHBoxLayout(info);
    infoLayout->setObjectName("frameInfoLayout");
    auto* inputInfo = new GUI::MFrame(info, "inputInfoFrame");
    auto* inputLayout = new QHBoxLayout(inputInfo);
    inputLayout->setObjectName("inputInfoLayout");
    inputLayout->addWidget(d.m_beforeLabel);
    inputLayout->addWidget(d.m_inputResalutionLabel);
    inputLayout->addStretch();
    auto* outputInfo = new GUI::MFrame(info, "outputInfoFrame");
    auto* outputLayout = new QHBoxLayout(outputInfo);
    outputLayout->setObjectName("outputInfoLayout");
    outputLayout->addWidget(d.m_afterLabel);
    outputLayout->addWidget(d.m_outputResalutionLabel);
    outputLayout->addStretch();
    outputLayout->addWidget(d.m_preloaderIcon);
    infoLayout->addWidget(inputInfo);
    infoLayout->addWidget(outputInfo);
    d.m_preloaderIcon->setMovie(d.m_progressAnimation);
    // The icon stays hidden until StartProgressAnimation shows it.
    d.m_preloaderIcon->hide();
    // Factor 0 here against 1 for the frame area below leaves the extra height to the picture.
    main->addWidget(info, 0);

    auto* area = new QHBoxLayout(d.m_frameAreaFrame);
    area->setObjectName("frameAreaLayout");
    // With no margins or spacing, only the separator lies between the two halves.
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(0);
    auto* separator = new QFrame(d.m_frameAreaFrame);
    separator->setObjectName("frameSeparator");
    area->addStretch();
    // Both halves have factor 1 and so share the width evenly, which keeps the separator in the
    // middle.
    area->addWidget(d.m_inputFrameLabel, 1);
    area->addWidget(separator);
    area->addWidget(d.m_outputFrameLabel, 1);
    area->addStretch();
    // MinimumExpanding treats the size hint as the smallest size and takes whatever space is
    // offered. The casts give the list one common element type.
    for (QWidget* w : {static_cast<QWidget*>(d.m_inputFrameLabel), static_cast<QWidget*>(d.m_outputFrameLabel),
                       static_cast<QWidget*>(d.m_frameAreaFrame)})
        w->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    // Each half is anchored on the side that faces the separator: the input on its right, the
    // output on its left.
    d.m_inputFrameLabel->SetMaskAnchor(AIUpscalingScaledPixmap::ANCHOR_RIGHT);
    d.m_outputFrameLabel->SetMaskAnchor(AIUpscalingScaledPixmap::ANCHOR_LEFT);
    main->addWidget(d.m_frameAreaFrame, 1);
    d.Retranslate();
}

// Defaulted here because Impl is a complete type only in this .cpp.
AIUpscalingFrameViewer::~AIUpscalingFrameViewer() = default;

void AIUpscalingFrameViewer::RegisterEventHandler(Adapters::IAIUpscalingFrameViewerPresenterObserver* o) { m_impl->observers.Add(o); }
void AIUpscalingFrameViewer::UnregisterEventHandler(Adapters::IAIUpscalingFrameViewerPresenterObserver* o) { m_impl->observers.Remove(o); }

void AIUpscalingFrameViewer::SetInputResolution(const Resolution& r)
{
    // The pair (1920, 1080) is shown as "1920x1080"; there is nothing to translate, so Retranslate
    // leaves these labels alone.
    m_impl->m_inputResalutionLabel->setText(QString("%1x%2").arg(r.first).arg(r.second));
}

void AIUpscalingFrameViewer::SetOutputResolution(const Resolution& r)
{
    m_impl->m_outputResalutionLabel->setText(QString("%1x%2").arg(r.first).arg(r.second));
}

void AIUpscalingFrameViewer::SetInputFrame(const QImage& image)
{
    const QPixmap p = m_impl->Scaled(image);
    // Keeps the left half: from an 800x450 pixmap, the columns 0 to 399.
    m_impl->m_inputFrameLabel->SetScaledPixmap(p.isNull() ? p : p.copy(0, 0, p.width() / 2, p.height()));
}

void AIUpscalingFrameViewer::SetOutputFrame(const QImage& image)
{
    // Ends the empty state that ClearOutputFrame or StartProgressAnimation may have set, so the
    // new half can be seen.
    m_impl->m_outputFrameLabel->ShowEmptyPixmap(false);
    const QPixmap p = m_impl->Scaled(image);
    // Keeps the right half: from an 800x450 pixmap, 400 columns starting at x = 400. The division
    // rounds down, so at width 801 both halves are 400 wide and the last column is left out.
    m_impl->m_outputFrameLabel->SetScaledPixmap(p.isNull() ? p : p.copy(p.width() / 2, 0, p.width() / 2, p.height()));
}

void AIUpscalingFrameViewer::ClearOutputFrame() { m_impl->m_outputFrameLabel->ShowEmptyPixmap(true); }

void AIUpscalingFrameViewer::StartProgressAnimation()
{
    // The output side is emptied first, so a result from an earlier run is not shown beside the
    // running animation.
    m_impl->m_outputFrameLabel->ShowEmptyPixmap(true);
    m_impl->m_preloaderIcon->show();
    m_impl->m_progressAnimation->start();
}

void AIUpscalingFrameViewer::StopProgressAnimation()
{
    // The output side is left as it is; after a run without a result it stays empty until
    // SetOutputFrame is called.
    m_impl->m_progressAnimation->stop();
    m_impl->m_preloaderIcon->hide();
}

QString AIUpscalingFrameViewer::GetProgressAnimation() const { return m_impl->m_progressAnimation->fileName(); }
// Only names the file; playback begins with StartProgressAnimation.
void AIUpscalingFrameViewer::SetProgressAnimation(const QString& file) { m_impl->m_progressAnimation->setFileName(file); }

void AIUpscalingFrameViewer::changeEvent(QEvent* event)
{
    // Only the two captions depend on the language, so the frames and resolutions are untouched.
    if (event->type() == QEvent::LanguageChange)
        m_impl->Retranslate();
    GUI::MFrame::changeEvent(event);
}

}  // namespace Tavrin::Converter::AIUpscaling::Details
