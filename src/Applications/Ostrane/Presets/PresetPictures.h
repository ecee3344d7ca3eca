#pragma once

namespace Tavrin {
// Registers the compiled-in preset and badge pictures; safe to call more than once.
void InitPresetPictures();
}  // namespace Tavrin
