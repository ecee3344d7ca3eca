#pragma once
// The page of the Subtitles tab. It borrows the program's one subtitle editing panel and
// shows it inside itself while active, hands it the working item and forwards Apply and
// Reset to it. Its own record is the subtitle mixer (burnt-in lines). GUI thread.
#include "src/Applications/Ostrane/Effect/AbstractItemEditor.h"

#include <cstdint>
#include <memory>

namespace Tavrin::Converter {

class SubtitlesSettingsProxy : public AbstractItemEditor {
    Q_OBJECT
public:
    explicit SubtitlesSettingsProxy(QWidget* parent = nullptr);
    ~SubtitlesSettingsProxy() override;

    void OnActiveItemChanged(unsigned int uid) override;
    void SetEditorActive() override;
    void SetEditorInactive() override;
    void ResetEffects(const std::string& tag) override;
    void ApplyEffect() override;
    void ResetToDefaults() override {}
    bool HasDefaultSettings() override { return false; }

signals:
    // The uid of the item whose subtitles the page now shows.
    void currentSubtitlesChanged(uint32_t uid);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace Tavrin::Converter
