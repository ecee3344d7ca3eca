#pragma once
// The trim editor over the player's strip: the presenters and use cases of the cut tools,
// the zoom and the timeline with its markers, built over the widgets of the player control
// panel's strip; the segments are the Trim tab's panel in the editor. It is the working
// part of the player's trim page: the page hands it the edited item (the editor's working
// copy) while the Trim tab is open; the cut is written into that item when the page
// commits it. GUI thread.
#include "Core/PropagateConstPtr.h"
#include "src/Applications/Ostrane/Player/ITrimEditor.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

namespace Tavrin {
class DataItem;
class ITranscoder;
class PlayerControlPanel;
class DirectoryMediator;
}  // namespace Tavrin

namespace Tavrin::Converter::UseCases {
class ICutPresenter;
}

namespace Tavrin::Converter::Details {

class Timeline;
class PlayerCutControls;
class CutItemCollectionPanel;
class ZoomSlider;
class PlayerZoomScrollbar;

class CutPanel : public QObject, public ITrimEditor {
    Q_OBJECT
public:
    struct Services {
        // The runner that saves single fragments; none: saving reports a failure.
        std::function<std::shared_ptr<ITranscoder>()> makeRunner;
        // Shows saved files; default: the desktop's file manager.
        std::function<void(const QString& folder, const QStringList& files)> reveal;
        std::function<void()> saveFailed;
    };

    // The segment panel is the Trim tab's (built before); without one a panel of its own.
    // The player panel takes the editor as its child (AttachCutPanel).
    CutPanel(::Tavrin::PlayerControlPanel* playerPanel, Services services);
    ~CutPanel() override;

    // The trim page's operations.
    void SetActiveItem(const std::shared_ptr<DataItem>& item) override;
    void RestoreTimelineIntervals() override;
    void ClearTimelineIntervals() override;
    void ResetAllIntervals() override;
    void Reset() override;
    void ApplyCut() override;
    void ShowCutMarkers() override;
    void HideCutMarkers() override;
    void ClosePlayer() override;
    bool IsCutState() const;
    void SetPlaying(bool playing) override;
    void AddDestinationDirectoryMediator(DirectoryMediator* mediator);
    std::shared_ptr<UseCases::ICutPresenter> GetCutPresenter() const override;

    Timeline* GetTimeline() const;
    PlayerCutControls* GetCutControls() const;
    CutItemCollectionPanel* GetSegmentPanel() const;
    ZoomSlider* GetZoomSlider() const;
    PlayerZoomScrollbar* GetZoomScrollbar() const;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::Details
