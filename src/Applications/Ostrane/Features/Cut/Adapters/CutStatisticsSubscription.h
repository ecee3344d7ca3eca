#pragma once
// Feeds the trim session statistics and the fragment-save statistics from the cut editor's
// notifications: registers on every collaborator it is given in the constructor and
// unregisters in the destructor, so it must not outlive them. GUI thread.
#include "Core/PropagateConstPtr.h"

#include <memory>

namespace Tavrin::Converter::Entities {
class DataItemProxy;
class IItemEditor;
}  // namespace Tavrin::Converter::Entities

namespace Tavrin::Converter::UseCases {
class ICutController;
class ICutPresenter;
class ITranscoderController;
}  // namespace Tavrin::Converter::UseCases

namespace Tavrin::Converter::Adapters {

class ICutItemPanelPresenter;
class IPlayerCutControls;
class ITimeline;
class ITimelinePresenter;
class IZoomLevelControl;

class CutStatisticsSubscription {
public:
    struct Sources {
        std::shared_ptr<ICutItemPanelPresenter> segments;
        std::shared_ptr<ITimelinePresenter> timelinePresenter;
        std::shared_ptr<ITimeline> timeline;
        std::shared_ptr<IPlayerCutControls> cutControls;
        std::shared_ptr<UseCases::ICutController> cutController;
        std::shared_ptr<UseCases::ICutPresenter> cutPresenter;
        std::shared_ptr<Entities::DataItemProxy> item;
        std::shared_ptr<Entities::IItemEditor> itemEditor;
        std::shared_ptr<IZoomLevelControl> zoomLevel;
        std::shared_ptr<UseCases::ITranscoderController> saver;
    };

    explicit CutStatisticsSubscription(Sources sources);
    ~CutStatisticsSubscription();

    void CutSessionStart();
    void CutSessionEnd();

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::Adapters
