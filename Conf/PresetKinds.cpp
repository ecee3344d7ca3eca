/*
 * Sorts presets by container id and, for editable pictures, by stream kind; the checks build on
 * one another, so a change to IsStillImagePreset also changes IsImagePreset and
 * IsModyfiableImagePreset.
 */
#include "Conf/PresetKinds.h"

#include "Conf/FormatSupport.h"
#include "Conf/IFormatFile.h"

namespace Tavrin::Conf::Utils {

bool IsImagePreset(const IPreset& preset)
{
    // GIF is accepted here by its own id, apart from IsImageContainer.
    return IsStillImagePreset(preset) || preset.GetContainer() == IFormatFile::FORMAT_GIF;
}

bool IsStillImagePreset(const IPreset& preset)
{
    return IsImageContainer(preset.GetContainer());
}

bool IsModyfiableImagePreset(const IPreset& preset)
{
    if (!IsStillImagePreset(preset))
        return false;
    for (std::size_t i = 0; i < preset.GetStreamCount(); ++i)
        if (preset.GetStreamKind(i) == IPreset::STREAM_KIND_VIDEO)
            return true;
    return false;
}

bool IsAudioPreset(const IPreset& preset)
{
    return IsAudioOnlyPreset(preset);
}

}  // namespace Tavrin::Conf::Utils
