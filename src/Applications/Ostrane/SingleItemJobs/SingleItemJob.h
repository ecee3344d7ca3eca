#pragma once
// A conversion of one list item into a file of its own, beside the batch, on the
// orchestrator's one-item runner. The job prepares the item it converts and tells its
// state through its properties; the orchestrator drives it. GUI thread.
#include "Core/ioPath.h"
#include "src/Applications/Ostrane/Progress.h"

#include <QObject>

#include <cstdint>
#include <memory>

namespace Tavrin {
class DataItem;
}

namespace Tavrin::Converter {

enum SingleItemJobType : std::int32_t {
    SingleItemJobTypeNone = 0,
    SingleItemJobTypePreviewConversion = 1,
    SingleItemJobTypeLosslessCut = 2,
    SingleItemJobTypeLosslessRotate = 3,
};

class SingleItemJob : public QObject {
    Q_OBJECT
    Q_PROPERTY(uint32_t itemUid READ GetItemUid WRITE SetItemUid NOTIFY ItemUidChanged)
    Q_PROPERTY(bool status READ GetStatus WRITE SetStatus NOTIFY StatusChanged)
    Q_PROPERTY(Progress progress READ GetProgress WRITE SetProgress NOTIFY ProgressChanged)
public:
    SingleItemJob();
    ~SingleItemJob() override;

    std::uint32_t GetItemUid() const { return m_itemUid; }
    // Each setter emits its change signal only when the value changes.
    void SetItemUid(std::uint32_t uid);
    // Nothing changes it.
    bool IsEnabled() const { return m_enabled; }
    // True while the job runs.
    bool GetStatus() const { return m_status; }
    void SetStatus(bool running);
    Progress GetProgress() const { return m_progress; }
    void SetProgress(const Progress& progress);

    virtual SingleItemJobType Type() const = 0;
    // The item to convert; the base converts the list's item itself.
    virtual std::shared_ptr<DataItem> PrepareItem(const std::shared_ptr<DataItem>& item);
    // The run succeeded into output, the path the job was started with.
    virtual void OnSuccessfullyFinished(const ioPath& output);

signals:
    void ItemUidChanged(uint32_t uid);
    void EnabledChanged(bool enabled);
    void StatusChanged(bool running);
    void ProgressChanged(const Progress& progress);
    void Requested();
    void Aborted();

private:
    std::uint32_t m_itemUid = 0;
    bool m_enabled = true;
    bool m_status = false;
    Progress m_progress;
};

}  // namespace Tavrin::Converter
