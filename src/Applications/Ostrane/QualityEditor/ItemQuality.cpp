/*
 * Chooses the kind of quality editor from an item's preset, builds the controller for that kind
 * and reads the item's level from it. GetItemQuality runs the whole chain and drops the controller
 * afterwards, so each call pays for a new one.
 */
#include "src/Applications/Ostrane/QualityEditor/ItemQuality.h"

#include "Conf/PresetKinds.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/IDataItemSource.h"
#include "src/Applications/Ostrane/QualityEditor/AudioQualityController.h"
#include "src/Applications/Ostrane/QualityEditor/ImageQualityController.h"
#include "src/Applications/Ostrane/QualityEditor/VideoQualityController.h"
#include "src/Applications/Ostrane/Utils/LogicError.h"

#include <glog/logging.h>

#include <string>

namespace Tavrin::Converter {

QualityEditorKind GetQualityEditorKind(IDataItemSourceChangeable& source, std::uint32_t uid)
{
    const auto item = source.GetItemByUid(uid);
    const auto preset = item ? item->GetPreset() : nullptr;
    if (!preset)
        return VideoQualityEditor;
    // An image preset that cannot be modified fails this test and goes on to the last line, where
    // it gets the video kind unless it also counts as audio.
    if (Conf::Utils::IsImagePreset(*preset) && Conf::Utils::IsModyfiableImagePreset(*preset))
        return ImageQualityEditor;
    return Conf::Utils::IsAudioPreset(*preset) ? AudioQualityEditor : VideoQualityEditor;
}

std::shared_ptr<IQualityController> CreateQualityController(IDataItemSourceChangeable& source, std::uint32_t uid,
                                                            QualityEditorKind kind)
{
    const auto item = source.GetItemByUid(uid);
    if (!item)
        TAVRIN_THROW_LOGIC_ERROR("Invalid item: " + std::to_string(uid));
    switch (kind) {
    case AudioQualityEditor: {
        auto controller = std::make_shared<AudioQualityController>(source, nullptr);
        controller->SetItem(uid);
        return controller;
    }
    case ImageQualityEditor: return std::make_shared<ImageQualityController>(source, item, nullptr);
    // Leaves the switch for the video code below, which therefore also serves a value outside the
    // enum.
    case VideoQualityEditor: break;
    }
    auto controller = std::make_shared<VideoQualityController>(source, nullptr);
    controller->SetItem(uid);
    return controller;
}

Quality GetItemQuality(IDataItemSourceChangeable& source, std::uint32_t uid)
{
    // For an unknown item the kind lookup does not fail but answers video; it is
    // CreateQualityController that throws, and the catch turns that into Undefined.
    try {
        const auto controller = CreateQualityController(source, uid, GetQualityEditorKind(source, uid));
        return controller ? controller->GetQualityLevel() : Undefined;
    } catch (const std::exception& e) {
        VLOG(1) << "No quality level for item " << uid << ": " << e.what();
        return Undefined;
    }
}

}  // namespace Tavrin::Converter
