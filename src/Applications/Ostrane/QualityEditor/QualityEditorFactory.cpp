/*
 * Builds the controller, widget and mediator of one item's editor on demand and keeps them
 * together. The editor kind is settled in the constructor, and each later step follows it, so the
 * three parts always match. Asking for the mediator creates whichever of the other two is still
 * absent.
 */
#include "src/Applications/Ostrane/QualityEditor/QualityEditorFactory.h"

#include "src/Applications/Ostrane/QualityEditor/AudioQualityController.h"
#include "src/Applications/Ostrane/QualityEditor/AudioQualityEditorWidget.h"
#include "src/Applications/Ostrane/QualityEditor/AudioQualityMediator.h"
#include "src/Applications/Ostrane/QualityEditor/ImageQualityController.h"
#include "src/Applications/Ostrane/QualityEditor/ImageQualityEditorWidget.h"
#include "src/Applications/Ostrane/QualityEditor/ImageQualityMediator.h"
#include "src/Applications/Ostrane/QualityEditor/VideoQualityController.h"
#include "src/Applications/Ostrane/QualityEditor/VideoQualityEditorWidget.h"
#include "src/Applications/Ostrane/QualityEditor/VideoQualityMediator.h"
#include "src/Applications/Ostrane/Utils/LogicError.h"

#include <string>

namespace Tavrin::Converter {

struct QualityEditorFactory::Impl {
    IDataItemSourceChangeable* source = nullptr;
    std::uint32_t uid = 0;
    EditorKind kind = VideoQualityEditor;
    QSharedPointer<QWidget> widget;
    std::shared_ptr<IQualityController> controller;
    std::shared_ptr<IQualityEditorMediator> mediator;

    // Spelling out the order keeps it independent of the order in which the members are declared.
    // The resets drop only this object's shares: a caller still holding a pointer from one of the
    // getters keeps that controller or widget alive.
    ~Impl()
    {
        // The wiring goes first, while controller and widget still exist.
        mediator.reset();
        controller.reset();
        widget.reset();
    }
};

QualityEditorFactory::QualityEditorFactory(IDataItemSourceChangeable* source, std::uint32_t uid) : m_impl(std::make_unique<Impl>())
{
    m_impl->source = source;
    m_impl->uid = uid;
    // Read once, so a preset changed later does not alter the kind of this factory. Without a
    // source the kind is video, and the failure comes only when the controller is requested.
    m_impl->kind = source ? GetQualityEditorKind(*source, uid) : VideoQualityEditor;
}

QualityEditorFactory::~QualityEditorFactory() = default;

QualityEditorFactory::EditorKind QualityEditorFactory::GetEditorKind() const { return m_impl->kind; }

std::shared_ptr<IQualityController> QualityEditorFactory::GetQualityController()
{
    Impl& impl = *m_impl;
    if (!impl.controller) {
        if (!impl.source)
            TAVRIN_THROW_LOGIC_ERROR("Invalid item: " + std::to_string(impl.uid));
        // The member is assigned only after the call has returned, so an exception leaves it empty
        // and nothing half-built is kept.
        impl.controller = CreateQualityController(*impl.source, impl.uid, impl.kind);
    }
    return impl.controller;
}

QSharedPointer<QWidget> QualityEditorFactory::GetQualityEditorWidget()
{
    Impl& impl = *m_impl;
    if (!impl.widget) {
        switch (impl.kind) {
        // The pointer is created from the concrete type, so it deletes the editor as that type
        // although it is held as a QWidget.
        case AudioQualityEditor: impl.widget.reset(new AudioQualityEditorWidget()); break;
        case ImageQualityEditor: impl.widget.reset(new ImageQualityEditorWidget()); break;
        case VideoQualityEditor: impl.widget.reset(new VideoQualityEditorWidget()); break;
        }
    }
    return impl.widget;
}

void QualityEditorFactory::CreateQualityMediator(MainForm& mainForm)
{
    Impl& impl = *m_impl;
    if (impl.mediator)
        return;
    // The controller comes first because it can throw for an unknown item; in that case no widget
    // or mediator is made by this call.
    const auto controller = GetQualityController();
    const auto widget = GetQualityEditorWidget();
    switch (impl.kind) {
    case AudioQualityEditor:
        // Both casts succeed because controller and widget were chosen by the same impl.kind. A
        // new kind needs matching cases here, in GetQualityEditorWidget and in
        // CreateQualityController, or the mediator receives a null pointer.
        impl.mediator = std::make_shared<AudioQualityMediator>(std::dynamic_pointer_cast<AudioQualityController>(controller),
                                                               widget.objectCast<AudioQualityEditorWidget>(), mainForm);
        break;
    case ImageQualityEditor:
        impl.mediator = std::make_shared<ImageQualityMediator>(std::dynamic_pointer_cast<ImageQualityController>(controller),
                                                               widget.objectCast<ImageQualityEditorWidget>(), mainForm);
        break;
    case VideoQualityEditor:
        impl.mediator = std::make_shared<VideoQualityMediator>(std::dynamic_pointer_cast<VideoQualityController>(controller),
                                                               widget.objectCast<VideoQualityEditorWidget>(), mainForm);
        break;
    }
}

bool QualityEditorFactory::HasMediator() const { return m_impl->mediator != nullptr; }

}  // namespace Tavrin::Converter
