#pragma once
// Saving an item without re-encoding after a cut or a rotation: the rotation travels as
// stream metadata, the result is named "Single <title>" beside the item's output, and a
// rotated result goes to the platform's file storage.
#include "src/Applications/Ostrane/SingleItemJobs/SingleItemJob.h"

#include <string>

namespace Tavrin::Converter {

class LosslessSaveJob : public SingleItemJob {
    Q_OBJECT
public:
    // The editor tool that asked for the save (GUI_EFFECT_TRIM, GUI_EFFECT_ROTATE).
    std::string GetRequesterTab() const { return m_requesterTab; }
    void SetRequesterTab(const std::string& tab) { m_requesterTab = tab; }

    SingleItemJobType Type() const override;
    std::shared_ptr<DataItem> PrepareItem(const std::shared_ptr<DataItem>& item) override;
    void OnSuccessfullyFinished(const ioPath& output) override;

    bool NeedToExportOnFinish() const;
    void ExportResult(const ioPath& output);

private:
    std::string m_requesterTab;
};

}  // namespace Tavrin::Converter
