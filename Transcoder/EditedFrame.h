#pragma once
// The size of an item's picture after its own edits of the first video stream, as the
// conversion applies them: the crop first (it is drawn on the source), then the quarter
// turns, the side fill and a custom scale in the order they were made. The preset's own
// resize comes after; captions and watermarks are placed on this picture.
#include <utility>

namespace Tavrin {

class DataItem;

// width x height of the source's picture in, the edited picture out; the source's size
// when an edit's size is not known beforehand (super-resolution).
std::pair<int, int> EditedFrameSize(const DataItem& item, int width, int height);

}  // namespace Tavrin
