#pragma once
// Discs with a video DVD structure among the mounted volumes.
#include "Core/ioPath.h"

#include <QString>

#include <vector>

namespace Tavrin::Util {

// Roots of the mounted, ready volumes that hold a VIDEO_TS folder, in mount order.
std::vector<ioPath> MountedDVD();
// The label of the volume mounted at the path; empty when there is none.
QString DVDLabel(const ioPath& root);

}  // namespace Tavrin::Util
