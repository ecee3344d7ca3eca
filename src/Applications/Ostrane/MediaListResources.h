#pragma once
// The media list's icons live in a resource file of a static library; they must be
// registered before the style sheet refers to them. Safe to call more than once.
namespace Tavrin {
void InitMediaListResources();
}
