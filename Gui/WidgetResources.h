#pragma once
// The widget library's icons (":/icons/Widgets/…") live in a resource file of a static
// library; widgets that the style sheet gives them register them first. Safe to call more
// than once.
namespace Tavrin::GUI {
void InitWidgetResources();
}
