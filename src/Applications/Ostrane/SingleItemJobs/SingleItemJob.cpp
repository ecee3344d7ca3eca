/*
 * Holds the observable state of a job and the default hooks, which derived jobs override to
 * prepare their item and to act on the result.
 */
#include "src/Applications/Ostrane/SingleItemJobs/SingleItemJob.h"

#include "Transcoder/DataItem.h"

namespace Tavrin::Converter {

// Qt needs the type registered to carry Progress through queued signal connections.
SingleItemJob::SingleItemJob() { qRegisterMetaType<Progress>(); }

SingleItemJob::~SingleItemJob() = default;

void SingleItemJob::SetItemUid(std::uint32_t uid)
{
    if (uid == m_itemUid)
        return;
    // Stored before the signal, so a slot that calls the getter reads the new value.
    m_itemUid = uid;
    emit ItemUidChanged(uid);
}

void SingleItemJob::SetStatus(bool running)
{
    if (running == m_status)
        return;
    m_status = running;
    emit StatusChanged(running);
}

void SingleItemJob::SetProgress(const Progress& progress)
{
    if (progress.percent == m_progress.percent && progress.value == m_progress.value
        && progress.remainingSeconds == m_progress.remainingSeconds)
        return;
    m_progress = progress;
    emit ProgressChanged(progress);
}

std::shared_ptr<DataItem> SingleItemJob::PrepareItem(const std::shared_ptr<DataItem>& item) { return item; }

void SingleItemJob::OnSuccessfullyFinished(const ioPath&) {}

}  // namespace Tavrin::Converter
