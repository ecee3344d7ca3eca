#pragma once
// Real items of a real conversion model, loaded from small generated files, with the
// output presets the quality editors judge.
#include "QualityPresets.h"
#include "src/Applications/Ostrane/MediaList/MediaListFixture.h"

namespace Tavrin::Test {

class QualityEditorFixture : public MediaListFixture {
protected:
    std::shared_ptr<DataItem> Item(std::uint32_t uid) const { return m_model.GetItemByUid(uid); }
};

}  // namespace Tavrin::Test
