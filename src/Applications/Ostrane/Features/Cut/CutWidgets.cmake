# The cut editor's widgets.
set(_cutw ${CMAKE_CURRENT_LIST_DIR})
target_sources(Ostrane PRIVATE
  ${_cutw}/Adapters/CutItemPanelPresenter.cpp ${_cutw}/Adapters/CutItemPanelPresenter.h
  ${_cutw}/Adapters/CutStatisticsSubscription.cpp ${_cutw}/Adapters/CutStatisticsSubscription.h
  ${_cutw}/Details/CutTutorialPanel.cpp ${_cutw}/Details/CutTutorialPanel.h
  ${_cutw}/Details/CutItemCollectionPanel.cpp ${_cutw}/Details/CutItemCollectionPanel.h
  ${_cutw}/Details/TrimSettingsWidget.cpp ${_cutw}/Details/TrimSettingsWidget.h
  ${_cutw}/Player/Adapters/IZoomPresenter.h
  ${_cutw}/Player/Adapters/TimelinePresenter.cpp ${_cutw}/Player/Adapters/TimelinePresenter.h
  ${_cutw}/Player/Adapters/ZoomPresenter.cpp ${_cutw}/Player/Adapters/ZoomPresenter.h
  ${_cutw}/Player/Details/FrameViewer.cpp ${_cutw}/Player/Details/FrameViewer.h
  ${_cutw}/Player/Adapters/IFrameViewer.h ${_cutw}/Player/Entities/IFrameViewerInteractor.h
  ${_cutw}/Player/Adapters/FrameViewerPresenter.cpp ${_cutw}/Player/Adapters/FrameViewerPresenter.h
  ${_cutw}/Player/UseCases/IFrameViewerPresenter.h
  ${_cutw}/Player/UseCases/FrameViewerInteractor.cpp ${_cutw}/Player/UseCases/FrameViewerInteractor.h
  ${_cutw}/Player/Details/CutPanel.cpp ${_cutw}/Player/Details/CutPanel.h)
