#pragma once
// Decides which quality editor an item gets (audio, video or image) and builds and keeps
// its controller, widget and mediator. The main window keeps one factory while an editor
// is open; GetItemQualityLevel asks a freshly built controller for an item's level.
#include "Core/PropagateConstPtr.h"
#include "src/Applications/Ostrane/QualityEditor/ItemQuality.h"

#include <QSharedPointer>

#include <cstdint>
#include <memory>

class MainForm;
class QWidget;

namespace Tavrin {
class IDataItemSourceChangeable;
}

namespace Tavrin::Converter {

// GetItemQuality (ItemQuality.h) is the level such a factory's controller gives.
class QualityEditorFactory {
public:
    using EditorKind = QualityEditorKind;

    QualityEditorFactory(IDataItemSourceChangeable* source, std::uint32_t uid);
    ~QualityEditorFactory();

    EditorKind GetEditorKind() const;
    // Made once; throws std::logic_error "Invalid item: <uid>" when the item is gone (and
    // tries again on the next call).
    std::shared_ptr<IQualityController> GetQualityController();
    // Made once, without parent.
    QSharedPointer<QWidget> GetQualityEditorWidget();
    // Made once; a second call does nothing.
    void CreateQualityMediator(MainForm& mainForm);
    bool HasMediator() const;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter
