/*
 * Turns one rotate or flip action into changes of the settings records on the current item's video
 * edit streams. SetCurrentItem chooses the item, SetEffectState finds or creates the matching
 * record on each non-null stream and alters it in place, and observers are told once after the
 * loop. Turns and mirrors live in separate records that share one effect id, so the class id tells
 * them apart.
 */
#include "src/Applications/Ostrane/Features/Rotate/Adapters/RotateController.h"

#include "Proc/Settings/SettingsEffectFlip.h"
#include "Proc/Settings/SettingsEffectTranspose.h"
#include "Transcoder/DataItem.h"
#include "src/Applications/Ostrane/Constants.h"

namespace Tavrin::Converter::Adapters {
namespace {

using Type = UseCases::IRotatePresenterObserver::EffectType;

// The stream's record of the class under the rotate id; a new one set on it when missing.
template <class Record>
std::shared_ptr<Record> RecordOn(Proc::SettingsEditStream& stream)
{
    // The cast gives null both for a missing record and for one of another class; either way a new
    // record is added below.
    auto record = std::dynamic_pointer_cast<Record>(stream.GetSettings(Record::CLASS_ID, GUI_EFFECT_ROTATE));
    if (!record) {
        record = std::make_shared<Record>();
        stream.AddSettings(record, GUI_EFFECT_ROTATE);
    }
    return record;
}

}  // namespace

RotateController::RotateController() = default;
RotateController::~RotateController() = default;

void RotateController::RegisterEventHandler(UseCases::IRotateControllerObserver* observer) { m_observers.Add(observer); }
void RotateController::UnregisterEventHandler(UseCases::IRotateControllerObserver* observer) { m_observers.Remove(observer); }
void RotateController::SetCurrentItem(const std::shared_ptr<DataItem>& item) { m_item = item; }

void RotateController::SetEffectState(bool on, const Type& type)
{
    if (!on)
        return;
    // Without an item the loop is skipped, yet observers are still told at the end.
    if (m_item)
        for (const auto& stream : m_item->GetVideoEditStreams()) {
            if (!stream)
                continue;
            switch (type) {
            // Turns build on the stored angle: two clockwise clicks call AddAngle90 twice on the
            // same record.
            case Type::RotateCounterClockwise: RecordOn<Proc::SettingsEffectTranspose>(*stream)->SubAngle90(); break;
            case Type::RotateClockwise: RecordOn<Proc::SettingsEffectTranspose>(*stream)->AddAngle90(); break;
            case Type::FlipVertically: {
                const auto flip = RecordOn<Proc::SettingsEffectFlip>(*stream);
                // Each call inverts the stored flag, so a second vertical flip undoes the first
                // while the record stays on the stream.
                flip->SetVertical(!flip->GetVertical());
                break;
            }
            case Type::FlipHorizontally: {
                const auto flip = RecordOn<Proc::SettingsEffectFlip>(*stream);
                flip->SetHorizontal(!flip->GetHorizontal());
                break;
            }
            }
        }
    m_observers.Execute(&UseCases::IRotateControllerObserver::OnEffectUpdated);
}

bool RotateController::IsEffectFinded() const
{
    if (!m_item)
        return false;
    // Looks for the presence of a record, not its value: a stream flipped twice still counts as
    // having the effect.
    for (const auto& stream : m_item->GetVideoEditStreams())
        if (stream
            && (stream->GetSettings(Proc::SettingsEffectTranspose::CLASS_ID, GUI_EFFECT_ROTATE)
                || stream->GetSettings(Proc::SettingsEffectFlip::CLASS_ID, GUI_EFFECT_ROTATE)))
            return true;
    return false;
}

}  // namespace Tavrin::Converter::Adapters
