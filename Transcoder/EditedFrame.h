#pragma once
// The size of an item's picture after its own edits of the first video stream, as the
// conversion applies them: the crop first (it is drawn on the source), then the quarter
// turns, the side fill and a custom scale in the order they were made. The preset's own
// resize comes after; captions and watermarks are placed on this picture. The conversion's
// step builder follows the size with the same rules.
#include "Proc/Settings/SettingsEditStream.h"
#include "Proc/Settings/SettingsWatermarkMixer.h"

#include <utility>
#include <vector>

namespace Tavrin {

class DataItem;

// The stream's edits in the order the conversion applies them.
std::vector<Proc::SettingsEditStream::Entry> EditsInConversionOrder(const Proc::SettingsEditStream& stream);

// The size of a width x height picture after one edit; (0, 0) when it is not known beforehand
// (super-resolution) or was not known before. Even sizes after a custom scale: every 4:2:0
// encoder needs them.
std::pair<int, int> SizeAfterEdit(const Proc::Settings& edit, int width, int height);

// Where an overlay lies on a width x height picture, in its pixels.
struct OverlayPlace {
    int x = 0, y = 0, width = 0, height = 0;
};

// An overlay is measured on the picture it was placed on. When later edits changed that
// picture's size (a crop made afterwards, a turn), it keeps its place relative to the
// picture (its centre at the same fractions) and its proportions, scaled by the smaller of
// the two changes so that it is never stretched, and stays inside the picture. Unchanged or
// unknown sizes give its own numbers.
OverlayPlace OverlayOnPicture(const Proc::SettingsWatermarkMixer& overlay, int width, int height);

// width x height of the source's picture in, the edited picture out; the source's size
// when an edit's size is not known beforehand.
std::pair<int, int> EditedFrameSize(const DataItem& item, int width, int height);

}  // namespace Tavrin
