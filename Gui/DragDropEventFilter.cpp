/*
 * Turns drag and drop events of the watched widgets into calls on the registered observers. Enter
 * and move events ask AcceptsDrag whether an observer would take one of the paths, and the answer
 * accepts or ignores the drag; a drop hands the paths to the observers. Both phases read the paths
 * through LocalPaths, so they refuse the same data. Neither kind of event reaches the widget
 * itself.
 */
#include "Gui/DragDropEventFilter.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace Tavrin::Gui {

DragDropEventFilter::DragDropEventFilter(QObject* parent) : QObject(parent) {}

void DragDropEventFilter::InstallDragDropObserver(IDragDropEventFilterObserver* observer)
{
    // An observer installed twice is still told once per path. The list holds bare pointers and
    // owns nothing, so an observer has to be removed before it is destroyed.
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void DragDropEventFilter::RemoveDragDropObserver(IDragDropEventFilterObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

std::vector<std::string> DragDropEventFilter::LocalPaths(const QMimeData* data)
{
    std::vector<std::string> paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        // One URL that is not a local file also discards the paths gathered so far.
        if (!url.isLocalFile() || url.toLocalFile().isEmpty())
            return {};
        paths.push_back(url.toLocalFile().toUtf8().toStdString());
    }
    return paths;
}

bool DragDropEventFilter::AcceptsDrag(const QMimeData* data) const
{
    const auto paths = LocalPaths(data);
    // One willing observer for one path is enough, and the search stops there, so the remaining
    // observers may not be asked. No paths or no observers gives false.
    return std::any_of(paths.begin(), paths.end(), [this](const std::string& path) {
        return std::any_of(m_observers.begin(), m_observers.end(),
                           [&](IDragDropEventFilterObserver* o) { return o->HandleFileDrag(path); });
    });
}

bool DragDropEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (AcceptsDrag(drag->mimeData()))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const auto paths = LocalPaths(drop->mimeData());
        if (paths.empty()) {
            drop->ignore();
            return true;
        }
        // A copy: an observer may change the observers while it handles the drop.
        const auto observers = m_observers;
        // Path by path: files a and b with observers X and Y give the calls a-X, a-Y, b-X, b-Y.
        for (const std::string& path : paths)
            for (auto* observer : observers)
                observer->HandleFileDrop(path);
        drop->acceptProposedAction();
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

}  // namespace Tavrin::Gui
