#pragma once
// The preview clip of the quality editors: the first seconds of an item as they will be
// converted, under a name of its own ("Preview <title>") beside the item's output.
#include "src/Applications/Ostrane/SingleItemJobs/SingleItemJob.h"

#include <cstdint>

namespace Tavrin::Converter {

class PreviewClipJob : public SingleItemJob {
    Q_OBJECT
public:
    static constexpr std::int64_t kDefaultClipDuration = 30000000;  // µs

    SingleItemJobType Type() const override { return SingleItemJobTypePreviewConversion; }
    // µs of output.
    void SetClipDuration(std::int64_t duration) { m_clipDuration = duration; }
    std::int64_t GetClipDuration() const { return m_clipDuration; }

    // A deep copy of the item cut to the clip's length and named for the clip; the list's
    // item stays as it is. An item shorter than the clip is converted whole.
    std::shared_ptr<DataItem> PrepareItem(const std::shared_ptr<DataItem>& item) override;

private:
    std::int64_t m_clipDuration = kDefaultClipDuration;
};

}  // namespace Tavrin::Converter
