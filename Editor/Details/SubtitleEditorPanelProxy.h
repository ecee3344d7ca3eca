#pragma once
// The process-wide access to the one subtitle editing panel: the effects editor's subtitles
// page borrows the panel, tells it which item it edits and forwards Apply and Reset. The
// panel's changes reach the list's subtitle choosers through the item-controller proxy.
// GUI thread.
#include <memory>

namespace Tavrin {
class DataItem;
}
namespace Tavrin::Converter::Subtitles::Details {
class TrackEditorPanel;
}

namespace Tavrin::Converter::Editor::Details {

class SubtitleEditorPanelProxy {
public:
    static SubtitleEditorPanelProxy* GetInstance();

    // The panel, empty until one was set. The proxy lets it go when the application ends.
    std::shared_ptr<Subtitles::Details::TrackEditorPanel> GetEditingPanel() const;
    void SetEditingPanel(std::shared_ptr<Subtitles::Details::TrackEditorPanel> panel);

    // The item the panel writes into (the editor's working copy); empty: none.
    void SetEditedItem(const std::shared_ptr<DataItem>& item);
    // The panel shows the edited item's settings again.
    void Refresh();
    // The panel writes what it shows into the edited item.
    void ApplyEffect();
    // The panel takes the subtitle edits off the edited item.
    void ResetEffect();

private:
    SubtitleEditorPanelProxy() = default;
    std::shared_ptr<Subtitles::Details::TrackEditorPanel> m_panel;
};

}  // namespace Tavrin::Converter::Editor::Details
