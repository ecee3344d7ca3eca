#pragma once
// The trim editor's widgets over one real item, as the player window lays them out: the
// player with its cut panel, and the trim page's segments below it.
#include "Engine/MediaProbe.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/IDataItemSource.h"
#include "src/Applications/Ostrane/Features/Cut/Details/TrimSettingsWidget.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/CutPanel.h"
#include "src/Applications/Ostrane/Player/PlayerControlPanel.h"

#include <QBoxLayout>

#include <cstdint>
#include <memory>

namespace Tavrin::Test {

// Thirty seconds of five pictures a second.
inline QString ThirtySecondClip()
{
    static const QString path = MakeMedia("trim30.mp4", {"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=5:duration=30",
                                                         "-c:v", "libx264", "-preset", "ultrafast"});
    return path;
}

// The editor's working copy is the item itself here.
struct OneItem : IDataItemSource {
    std::shared_ptr<DataItem> item;
    std::shared_ptr<DataItem> GetItemByUid(std::uint32_t uid) const override
    {
        return item && item->GetUid() == uid ? item : nullptr;
    }
};

struct TrimEditorWidgets {
    PlayerControlPanel* player = nullptr;
    Converter::Details::CutPanel* panel = nullptr;
    TrimSettingsWidget* trimPage = nullptr;
};

// Adds the widgets to layout, their parent window, over items' item; the services not given
// reveal nothing and report no failure.
inline TrimEditorWidgets AddTrimEditor(QBoxLayout* layout, OneItem& items, Converter::Details::CutPanel::Services services = {})
{
    QWidget* window = layout->parentWidget();
    TrimEditorWidgets w;
    w.trimPage = new TrimSettingsWidget(window);
    w.player = new PlayerControlPanel(window);
    w.player->SetItemSource(&items);
    w.player->SetTimeBounds(0, items.item->GetSourceDuration());
    if (!services.reveal)
        services.reveal = [](const QString&, const QStringList&) {};
    if (!services.saveFailed)
        services.saveFailed = [] {};
    w.panel = new Converter::Details::CutPanel(w.player, services);
    w.player->AttachCutPanel(w.panel, w.panel);
    layout->addWidget(w.player);
    layout->addWidget(w.trimPage);
    return w;
}

}  // namespace Tavrin::Test
