#pragma once
// An event filter that takes drags of local files onto the widgets it is installed on and
// tells its observers once per path (UTF-8). Only text/uri-list drops of local files are
// taken; a drop that holds a URL of any other scheme is refused whole.
#include "Gui/IDragDropEventFilterObserver.h"

#include <QObject>

#include <vector>

class QMimeData;

namespace Tavrin::Gui {

class DragDropEventFilter : public QObject {
    Q_OBJECT
public:
    explicit DragDropEventFilter(QObject* parent = nullptr);

    void InstallDragDropObserver(IDragDropEventFilterObserver* observer);
    void RemoveDragDropObserver(IDragDropEventFilterObserver* observer);

    // The local paths of a drag, or none when it holds anything else.
    static std::vector<std::string> LocalPaths(const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool AcceptsDrag(const QMimeData* data) const;

    std::vector<IDragDropEventFilterObserver*> m_observers;
};

}  // namespace Tavrin::Gui
