/*
 * Listens to a drop area and passes the paths it receives on to its own observers. A click opens
 * the file dialog, and the path picked there goes through the same OnAddFile as a dropped one, so
 * observers cannot tell the two apart. The groups and the three functors have to be set first;
 * until then a click does nothing.
 */
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/AIUpscalingDragAndDropPresenter.h"

#include <QStandardPaths>

namespace Tavrin::Converter::AIUpscaling::Adapters {

AIUpscalingDragAndDropPresenter::AIUpscalingDragAndDropPresenter(std::shared_ptr<IAIUpscalingDragAndDropArea> area, OpenDialog dialog)
    : m_area(std::move(area)), m_dialog(std::move(dialog))
{
    // A caller may supply its own dialog function; an empty one is replaced by the real dialog.
    if (!m_dialog)
        m_dialog = &Utils::OpenFiles;
    if (m_area)
        m_area->RegisterEventHandler(this);
}

AIUpscalingDragAndDropPresenter::~AIUpscalingDragAndDropPresenter()
{
    if (m_area)
        m_area->UnregisterEventHandler(this);
}

void AIUpscalingDragAndDropPresenter::RegisterEventHandler(IAIUpscalingDragAndDropPresenterObserver* o) { m_observers.Add(o); }
void AIUpscalingDragAndDropPresenter::UnregisterEventHandler(IAIUpscalingDragAndDropPresenterObserver* o) { m_observers.Remove(o); }
void AIUpscalingDragAndDropPresenter::SetGroups(const std::vector<std::string>& groups) { m_groups = groups; }
void AIUpscalingDragAndDropPresenter::SetTranslateFunctor(const Utils::TranslateFunctor& f) { m_translate = f; }
void AIUpscalingDragAndDropPresenter::SetFormatExtensionListFunctor(const Utils::FormatExtensionListFunctor& f) { m_extensions = f; }
void AIUpscalingDragAndDropPresenter::SetFormatExtensionTipFunctor(const Utils::FormatExtensionTipFunctor& f) { m_tips = f; }
void AIUpscalingDragAndDropPresenter::SetAddFilePath(const ioPath& folder) { m_addFilePath = folder; }

void AIUpscalingDragAndDropPresenter::OnAddFile(const ioPath& path)
{
    m_observers.ForEach([&](IAIUpscalingDragAndDropPresenterObserver* o) { o->OnAddFile(path); });
}

void AIUpscalingDragAndDropPresenter::OnClickedAddFile()
{
    if (m_groups.empty() || !m_translate || !m_extensions || !m_tips)
        return;
    // The folder is tested at each click because it may have vanished since it was set; the user's
    // movies folder stands in for it.
    const QString start = !m_addFilePath.empty() && m_addFilePath.exists()
        ? m_addFilePath.toQString()
        : QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    const QString chosen = m_dialog(m_groups, start, m_extensions, m_tips, m_translate);
    // An empty answer means nothing was picked, so observers are not called.
    if (!chosen.isEmpty())
        OnAddFile(ioPath::from(chosen));
}

}  // namespace Tavrin::Converter::AIUpscaling::Adapters
