#pragma once
// Turns the effects page's clicks into records on the working copy: switching an effect on
// adds its record, with fixed parameters, to every video stream; off removes it. Remembers
// which effects were on at the last commit, so the page knows whether Apply has work.
#include "Shared/FrameInfo.h"

#include <QMetaObject>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tavrin {
class DataItem;
namespace App {
class ILinksManager;
}
}  // namespace Tavrin

namespace Tavrin::Converter {

class EffectsSettingsWidget;

// The landscape frame the fix-vertical-video effect fills: the last video stream's size
// corrected to square pixels, or the output preset's own frame size. Throws std::logic_error "No video streams info" without video.
Conf::FrameInfo GetFixVertEffectOutputFrameInfo(const std::shared_ptr<DataItem>& item);

class OGLEffectsController {
public:
    explicit OGLEffectsController(EffectsSettingsWidget* page);
    ~OGLEffectsController();
    OGLEffectsController(const OGLEffectsController&) = delete;
    OGLEffectsController& operator=(const OGLEffectsController&) = delete;

    void SetCurrentItem(const std::shared_ptr<DataItem>& item) { m_currentItem = item; }
    void SetEffectState(bool on, const std::string& effectId);
    void ResetAllEffects();
    void MarkAppliedEffects();
    void CommitEffects();
    bool HasUncommitedEffects() const { return m_committedEffects != m_appliedEffects; }
    const std::set<std::string>& GetAppliedEffects() const { return m_appliedEffects; }

private:
    template <class T, class F>
    void UpdateEffect(bool on, F configure);

    EffectsSettingsWidget* m_settingsWidget;
    std::vector<std::string> m_effectClassIds;
    std::shared_ptr<DataItem> m_currentItem;
    std::set<std::string> m_committedEffects;
    std::set<std::string> m_appliedEffects;
    std::shared_ptr<App::ILinksManager> m_linksManager;
    std::vector<QMetaObject::Connection> m_connections;
};

}  // namespace Tavrin::Converter
