#pragma once

namespace Tavrin {
// Registers the compiled-in preset and badge pictures and the panel's icons; safe to call
// more than once.
void InitPresetPictures();
}  // namespace Tavrin
