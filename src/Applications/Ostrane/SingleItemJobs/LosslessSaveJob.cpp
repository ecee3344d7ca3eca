/*
 * Sets up a save without re-encoding on a clone of the list's item and passes the finished file
 * on. The requester tab decides the job type and whether the result is exported, while the
 * rotation is read from the item's own edit streams whatever the tab is. So a trim of a rotated
 * item gets the rotation metadata too, but is not exported.
 */
#include "src/Applications/Ostrane/SingleItemJobs/LosslessSaveJob.h"

#include "Conf/IFormatCodec.h"
#include "Conf/IFormatFile.h"
#include "Proc/Settings/SettingsEffectTranspose.h"
#include "Transcoder/DataItem.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/FileStorage/FileStorageFactory.h"
#include "src/Applications/Ostrane/FileStorage/IFileStorage.h"

#include <map>

namespace Tavrin::Converter {
namespace {

// PrepareItem looks rows up with at(), which throws std::out_of_range for a rotation that has no
// row here.
const std::map<Proc::SettingsEffectTranspose::Rotation, std::string>& RotationTexts()
{
    static const std::map<Proc::SettingsEffectTranspose::Rotation, std::string> texts{
        {Proc::SettingsEffectTranspose::ROTATION_0, "0"},
        {Proc::SettingsEffectTranspose::ROTATION_90, "90"},
        {Proc::SettingsEffectTranspose::ROTATION_180, "180"},
        {Proc::SettingsEffectTranspose::ROTATION_270, "270"},
    };
    return texts;
}

// The first edit stream with a non-empty transpose decides, and later streams are not looked at.
// ROTATION_0 also stands for "no transpose found", and PrepareItem then leaves the preset alone.
Proc::SettingsEffectTranspose::Rotation RotationOf(const DataItem& item)
{
    for (const auto& stream : item.GetVideoEditStreams()) {
        if (!stream)
            continue;
        const auto transpose = std::dynamic_pointer_cast<Proc::SettingsEffectTranspose>(
            stream->GetSettings(Proc::SettingsEffectTranspose::CLASS_ID, GUI_EFFECT_ROTATE));
        if (transpose && !transpose->IsEmpty())
            return transpose->GetRotation();
    }
    return Proc::SettingsEffectTranspose::ROTATION_0;
}

}  // namespace

SingleItemJobType LosslessSaveJob::Type() const
{
    if (m_requesterTab == GUI_EFFECT_TRIM)
        return SingleItemJobTypeLosslessCut;
    if (m_requesterTab == GUI_EFFECT_ROTATE)
        return SingleItemJobTypeLosslessRotate;
    return SingleItemJobTypeNone;
}

std::shared_ptr<DataItem> LosslessSaveJob::PrepareItem(const std::shared_ptr<DataItem>& item)
{
    std::shared_ptr<DataItem> clone = item->Clone(true);

    // Effect settings here never carry a preset of their own, so the clone keeps its preset.
    const auto rotation = RotationOf(*clone);
    if (rotation != Proc::SettingsEffectTranspose::ROTATION_0) {
        TrimmedPreset preset = clone->GetTrimmedPreset();
        // The change is made on local objects and must be handed back in order: codec settings
        // into the preset, then the preset into the clone.
        Core::Property codec = preset.GetVideoSettings();
        const Core::Property* metadata = codec.FindChild(Conf::IFormatCodec::TAG_STREAM_METADATA);
        // A missing or empty metadata node is replaced by a fresh array; one with a value or
        // children stays, so its other entries survive.
        if (!metadata || (!metadata->HasValue() && !metadata->HasChildren()))
            codec.SetChild(Conf::IFormatCodec::TAG_STREAM_METADATA,
                           Core::Property(Conf::IFormatCodec::TAG_STREAM_METADATA, Core::Property::Type::Array));
        codec[Conf::IFormatCodec::TAG_STREAM_METADATA].SetChildT(Conf::IFormatFile::TAG_ROTATION, RotationTexts().at(rotation));
        preset.SetVideoSettings(codec);
        clone->SetTrimmedPreset(preset);
    }

    const QString name = QString("%1 %2").arg(tr("Single"), QString::fromStdString(clone->GetTitle()));
    // Only the last path component changes: "/out/a.mp4" with the title "Clip" becomes
    // "/out/Single Clip" when tr() leaves the word as it is.
    clone->SetOutputPath(clone->GetOutputPath().parent_path() / ioPath::from(name));
    return clone;
}

bool LosslessSaveJob::NeedToExportOnFinish() const { return m_requesterTab == GUI_EFFECT_ROTATE; }

void LosslessSaveJob::OnSuccessfullyFinished(const ioPath& output)
{
    if (NeedToExportOnFinish())
        ExportResult(output);
}

void LosslessSaveJob::ExportResult(const ioPath& output)
{
    if (const auto storage = FileStorageFactory::GetInstance().GetFileStorageController())
        storage->ExportFiles({output});
}

}  // namespace Tavrin::Converter
