/*
 * Keeps the last state each module reported for one file and folds these into a single state.
 */
#include "src/Applications/Ostrane/Export/MediaExporter/ExporterTask.h"

#include <algorithm>

namespace Tavrin::MediaExporter {

ExporterTask::ExporterTask(std::string id, ioPath path) : m_id(std::move(id)), m_path(std::move(path)) {}

void ExporterTask::SetState(int exporterId, State state) { m_states[exporterId] = state; }

ExporterTask::State ExporterTask::GetState(int exporterId) const
{
    const auto found = m_states.find(exporterId);
    return found == m_states.end() ? None : found->second;
}

ExporterTask::State ExporterTask::GetState() const
{
    const auto any = [this](State state) {
        return std::any_of(m_states.begin(), m_states.end(), [state](const auto& entry) { return entry.second == state; });
    };
    // The order of the tests sets the precedence: {1: Failed, 2: Exporting} gives Exporting, and
    // turns into Failed once module 2 reports Done.
    if (any(Exporting))
        return Exporting;
    if (any(Failed))
        return Failed;
    if (any(Done))
        return Done;
    return None;
}

}  // namespace Tavrin::MediaExporter
