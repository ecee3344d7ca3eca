# The media list: item presentation data, the list model, the row widgets and their
# pop-ups, the list header, the output-name editor and the item proxies.
set(_ml ${CMAKE_CURRENT_LIST_DIR})
set(MEDIALIST_SOURCES
    ${_ml}/MediaFileItemRole.h
    ${_ml}/MediaListResources.cpp ${_ml}/MediaListResources.h
    ${PROJECT_SOURCE_DIR}/resources/icons/MediaList.qrc ${PROJECT_SOURCE_DIR}/resources/icons/EffectMenu.qrc
    ${_ml}/Statistics/MainWindowStatisticsHandler.cpp ${_ml}/Statistics/MainWindowStatisticsHandler.h
    ${_ml}/QualityEditor/Types.cpp ${_ml}/QualityEditor/Types.h
    ${_ml}/QualityEditor/ItemQuality.cpp ${_ml}/QualityEditor/ItemQuality.h
    ${_ml}/Errors/TranscoderModelGuiErrorReporter.cpp ${_ml}/Errors/TranscoderModelGuiErrorReporter.h
    ${_ml}/MediaFileDataHelper.cpp ${_ml}/MediaFileDataHelper.h
    ${_ml}/ProgressButton.cpp ${_ml}/ProgressButton.h
    ${_ml}/MediaFileListModel.cpp ${_ml}/MediaFileListModel.h
    ${_ml}/JoinFacts.cpp ${_ml}/JoinFacts.h
    ${_ml}/TranscoderDataItemWidget/EffectList/EffectItemDelegate.cpp ${_ml}/TranscoderDataItemWidget/EffectList/EffectItemDelegate.h
    ${_ml}/TranscoderDataItemWidget/EffectList/EffectListController.cpp ${_ml}/TranscoderDataItemWidget/EffectList/EffectListController.h
    ${_ml}/TranscoderDataItemWidget/EffectList/EffectListWidget.cpp ${_ml}/TranscoderDataItemWidget/EffectList/EffectListWidget.h
    ${_ml}/OutputPathEditor.cpp ${_ml}/OutputPathEditor.h
    ${_ml}/TranscoderDataItemWidget/ComboBoxForMediaStreams/ComboBoxForMediaStreams.cpp ${_ml}/TranscoderDataItemWidget/ComboBoxForMediaStreams/ComboBoxForMediaStreams.h
    ${_ml}/TranscoderDataItemWidget/ComboBoxForMediaStreams/ComboBoxForSubtitleStreams.cpp ${_ml}/TranscoderDataItemWidget/ComboBoxForMediaStreams/ComboBoxForSubtitleStreams.h
    ${_ml}/TranscoderDataItemWidget/ComboBoxForMediaStreams/StreamsPanel.cpp ${_ml}/TranscoderDataItemWidget/ComboBoxForMediaStreams/StreamsPanel.h
    ${_ml}/TranscoderDataItemWidget/ConversionStatusInformator.cpp ${_ml}/TranscoderDataItemWidget/ConversionStatusInformator.h
    ${_ml}/TranscoderDataItemWidget/DataItemDelegate.cpp ${_ml}/TranscoderDataItemWidget/DataItemDelegate.h
    ${_ml}/TranscoderDataItemWidget/DataItemWidget.cpp ${_ml}/TranscoderDataItemWidget/DataItemWidget.h
    ${_ml}/TranscoderDataItemWidget/RowPageBuilder.cpp ${_ml}/TranscoderDataItemWidget/RowPageBuilder.h
    ${_ml}/TranscoderDataItemWidget/ItemListHeader.cpp ${_ml}/TranscoderDataItemWidget/ItemListHeader.h
    ${_ml}/TranscoderDataItemWidget/ItemTableContainer.cpp ${_ml}/TranscoderDataItemWidget/ItemTableContainer.h
    ${_ml}/TranscoderDataItemWidget/StatusWidget.cpp ${_ml}/TranscoderDataItemWidget/StatusWidget.h
    ${_ml}/Effect/AbstractItemEditor.cpp ${_ml}/Effect/AbstractItemEditor.h
    ${_ml}/Player/PlayerControlPanel.cpp ${_ml}/Player/PlayerControlPanel.h
    ${_ml}/HotkeyManager.cpp ${_ml}/HotkeyManager.h
    # The player's strip: its control groups, the timeline and the zoom controls.
    ${_ml}/Features/Cut/Player/Adapters/IGUIControls.h ${_ml}/Features/Cut/Player/Adapters/IPlaybackControls.h
    ${_ml}/Features/Cut/Player/Adapters/IPlayerToolbar.h ${_ml}/Features/Cut/Player/Details/GUIControlsImpl.h
    ${_ml}/Features/Cut/Player/Details/PlaybackControls.cpp ${_ml}/Features/Cut/Player/Details/PlaybackControls.h
    ${_ml}/Features/Cut/Player/Details/PlayerToolbar.cpp ${_ml}/Features/Cut/Player/Details/PlayerToolbar.h
    ${_ml}/Features/Cut/Player/Details/PlayerControlPanel.cpp ${_ml}/Features/Cut/Player/Details/PlayerControlPanel.h
    ${_ml}/Features/Cut/Player/Adapters/ITimelineMarker.h ${_ml}/Features/Cut/Player/Adapters/ITimeline.h
    ${_ml}/Features/Cut/Player/Adapters/IPlayerCutControls.h ${_ml}/Features/Cut/Player/Adapters/IZoomControls.h
    ${_ml}/Features/Cut/Player/Details/TimelineMarker.cpp ${_ml}/Features/Cut/Player/Details/TimelineMarker.h
    ${_ml}/Features/Cut/Player/Details/Timeline.cpp ${_ml}/Features/Cut/Player/Details/Timeline.h
    ${_ml}/Features/Cut/Player/Details/PlayerCutControls.cpp ${_ml}/Features/Cut/Player/Details/PlayerCutControls.h
    ${_ml}/Features/Cut/Player/Details/ZoomControls.cpp ${_ml}/Features/Cut/Player/Details/ZoomControls.h
    ${_ml}/Player/PlayerViewMode.h ${_ml}/Player/ITrimEditor.h
    ${_ml}/Player/PlayerViewModeWidget.cpp ${_ml}/Player/PlayerViewModeWidget.h
    ${PROJECT_SOURCE_DIR}/resources/icons/Player.qrc
    ${_ml}/Features/Item/Entities/DataItemProxy.cpp ${_ml}/Features/Item/Entities/DataItemProxy.h
    ${_ml}/Features/Item/Entities/IItem.h
    ${_ml}/Features/Item/Entities/IItemEditor.h
    ${_ml}/Features/Item/Entities/IItemEditorPublisher.h
    ${_ml}/Features/Item/Entities/ItemEditorProxy.cpp ${_ml}/Features/Item/Entities/ItemEditorProxy.h
  )
tv_library(NAME MediaList SOURCES ${MEDIALIST_SOURCES}
  DEPS Tavrin::App Tavrin::Transcoder Tavrin::ClientAPI Tavrin::Items Tavrin::Subtitles Tavrin::Editor Tavrin::Gui Tavrin::GuiUtil Tavrin::Util Tavrin::UtilWidgets Tavrin::Conf Tavrin::Proc Tavrin::Core Tavrin::CoreManager
       Qt5::Widgets Boost::boost glog::glog)

