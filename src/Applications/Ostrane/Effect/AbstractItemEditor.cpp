/*
 * Holds what the effect pages share: the shown uid, the working item, the class ids of the page's
 * records and the applied flag. OnActiveItemChanged only notes the uid and recomputes the flag;
 * SetEditorActive then looks the item up by that uid and keeps it until SetEditorInactive, so the
 * uid has to be set first. Applying and resetting change the flag and announce it by signals.
 */
#include "src/Applications/Ostrane/Effect/AbstractItemEditor.h"

#include "Proc/Settings/SettingsFilterCutController.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/IDataItemSource.h"

#include <algorithm>

namespace Tavrin::Converter {

AbstractItemEditor::AbstractItemEditor(QWidget* parent) : QWidget(parent) {}
AbstractItemEditor::~AbstractItemEditor() = default;

// Updates the flag without a signal, and leaves a working item that was already taken in place.
void AbstractItemEditor::OnActiveItemChanged(unsigned int uid)
{
    m_uid = uid;
    m_applied = ItemContainsEffects(m_source ? m_source->GetItemByUid(uid) : nullptr, m_classIds);
}

void AbstractItemEditor::SetEditorActive()
{
    // Without a source or a matching item this is null, and IsEditorActive goes on returning
    // false.
    m_item = m_source ? m_source->GetItemByUid(m_uid) : nullptr;
    ResetToDefaults();
    emit ChangeApplyState(false);
}

void AbstractItemEditor::SetEditorInactive() { m_item.reset(); }
bool AbstractItemEditor::IsEditorActive() const { return m_item != nullptr; }
bool AbstractItemEditor::IsAppliedEffect() const { return m_applied; }
bool AbstractItemEditor::HasDefaultSettings() { return false; }
std::string AbstractItemEditor::GetEffectTag() const { return {}; }

void AbstractItemEditor::ResetEffects(const std::string& tag)
{
    if (m_item) {
        auto streams = m_item->GetVideoEditStreams();
        const auto audio = m_item->GetAudioEditStreams();
        // The list is a local copy, so adding the audio streams to it does not alter the item.
        streams.insert(streams.end(), audio.begin(), audio.end());
        for (const auto& stream : streams)
            if (stream)
                for (const auto& id : m_classIds)
                    stream->RemoveSettings(id, tag);
    }
    m_applied = false;
    emit ChangeResetState(false);
    emit ChangeAppliedState(false);
}

void AbstractItemEditor::ApplyEffect() { SetAppliedEffect(true); }

void AbstractItemEditor::SetAppliedEffect(bool applied)
{
    m_applied = applied;
    emit ChangeAppliedState(applied);
}

bool AbstractItemEditor::ItemContainsEffects()
{
    return ItemContainsEffects(m_source ? m_source->GetItemByUid(m_uid) : nullptr, m_classIds);
}

// True as soon as one class id is found on one stream; null streams are skipped. Records are
// looked up under the page's own tag, whereas ResetEffects uses the tag its caller gives.
bool AbstractItemEditor::ItemContainsEffects(const std::shared_ptr<DataItem>& item, const std::vector<std::string>& classIds) const
{
    if (!item)
        return false;
    auto streams = item->GetVideoEditStreams();
    const auto audio = item->GetAudioEditStreams();
    streams.insert(streams.end(), audio.begin(), audio.end());
    const std::string tag = GetEffectTag();
    for (const auto& stream : streams) {
        if (!stream)
            continue;
        for (const auto& id : classIds) {
            // Cuts are read from the item's intervals, not from the stream's settings. Only a
            // deleted interval counts: with two intervals and the second deleted the answer is
            // true, with both kept the search moves on to the next id.
            if (id == Proc::SettingsFilterCutController::CLASS_ID) {
                const auto cuts = item->GetCutIntervals();
                if (std::any_of(cuts.begin(), cuts.end(), [](const auto& c) { return c.deleted; }))
                    return true;
            } else if (stream->GetSettings(id, tag)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace Tavrin::Converter
