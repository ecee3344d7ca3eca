#pragma once
// Which edits an item carries when it was converted: the video effects of its video edit
// streams, the colour looks, audio adjustments, cut and burnt-in or added subtitles. Holds
// the item weakly: a removed item adds nothing.
#include "App/Tracking/IDataFiller.h"

#include <memory>
#include <string>

namespace Tavrin {
class DataItem;
}

namespace Tavrin::Tracking::Fillers {

extern const std::string KEY_SUBTITLE_ENCODING;
extern const std::string KEY_EFFECT_SOFT_SUBTITLE;
extern const std::string KEY_ADDED_SUBTITLE_TRACK_COUNT;

class EffectsFiller : public IDataFiller {
public:
    explicit EffectsFiller(std::weak_ptr<DataItem> item) : m_item(std::move(item)) {}
    void appendParams(std::map<std::string, std::string>& params) override;

private:
    std::weak_ptr<DataItem> m_item;
};

}  // namespace Tavrin::Tracking::Fillers
