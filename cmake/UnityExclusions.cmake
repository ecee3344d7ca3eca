# Units left out of the batched (unity) compile of their target, each for the reason given.
# A new clash of file-local names shows as a redefinition error in a Unity/unity_*.cxx file:
# rename the helper or list the unit here.
function(_tv_unity_skip target)
  if(NOT TARGET ${target})
    return()
  endif()
  list(TRANSFORM ARGN PREPEND ${PROJECT_SOURCE_DIR}/)
  set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# The units below define a file-local helper named like one of a neighbour's (a translation
# helper with its own context, a small type or constant), which would clash inside one batch.
_tv_unity_skip(App
  App/Tracking/RunledgerInstance.cpp)
_tv_unity_skip(ClientAPI
  ClientAPI/VbrScale.cpp)
_tv_unity_skip(EngineTest
  tests/Engine/OutputRateTest.cpp)
_tv_unity_skip(HelpSystem
  HelpSystem/Details/HelpWindowView.cpp)
_tv_unity_skip(MediaList
  src/Applications/Ostrane/MediaFileDataHelper.cpp
  src/Applications/Ostrane/OutputPathEditor.cpp
  src/Applications/Ostrane/QualityEditor/AudioQualityEditorWidget.cpp
  src/Applications/Ostrane/QualityEditor/ImageQualityEditorWidget.cpp
  src/Applications/Ostrane/QualityEditor/VideoQualityEditorWidget.cpp
  src/Applications/Ostrane/TranscoderDataItemWidget/ComboBoxForMediaStreams/StreamsPanel.cpp
  src/Applications/Ostrane/TranscoderDataItemWidget/DataItemWidget.cpp
  src/Applications/Ostrane/TranscoderDataItemWidget/ItemListHeader.cpp)
_tv_unity_skip(Ostrane
  src/Applications/Ostrane/AboutBoxDialog.cpp
  src/Applications/Ostrane/DeviceDetector/DeviceDetectionDialog.cpp
  src/Applications/Ostrane/DeviceDetector/DeviceDetector.cpp
  src/Applications/Ostrane/Effect/AdjustAudioSettingsWidget.cpp
  src/Applications/Ostrane/Effect/AdjustVideoSettingsWidget.cpp
  src/Applications/Ostrane/Effect/CaptionsSettingsWidget.cpp
  src/Applications/Ostrane/Effect/EffectsSettingsWidget.cpp
  src/Applications/Ostrane/Effect/EffectsToolBar.cpp
  src/Applications/Ostrane/Effect/EffectsWidget.cpp
  src/Applications/Ostrane/Effect/WatermarkSettingsWidget.cpp
  src/Applications/Ostrane/Effect/ItemLosslessSaverWidget.cpp
  src/Applications/Ostrane/Effect/StabilizerSettingsWidget.cpp
  src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingEffectSettingsWindow.cpp
  src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingFrameViewer.cpp
  src/Applications/Ostrane/Features/Crop/Adapters/CropAreaPresenter.cpp
  src/Applications/Ostrane/Features/Crop/Adapters/CropPanelPresenter.cpp
  src/Applications/Ostrane/Features/Crop/Adapters/CropPresenter.cpp
  src/Applications/Ostrane/Features/Crop/Adapters/PlayerWindowPresenter.cpp
  src/Applications/Ostrane/Features/Crop/Details/CropArea/CropAreaControl.cpp
  src/Applications/Ostrane/Features/Crop/Details/CropPanel/CropPanel.cpp
  src/Applications/Ostrane/Features/Cut/Adapters/CutItemPanelPresenter.cpp
  src/Applications/Ostrane/Features/Cut/Adapters/CutPresenter.cpp
  src/Applications/Ostrane/Features/Cut/Adapters/TranscoderController.cpp
  src/Applications/Ostrane/Features/Cut/Details/CutItemCollectionPanel.cpp
  src/Applications/Ostrane/Features/Cut/Player/Adapters/TimelinePresenter.cpp
  src/Applications/Ostrane/Features/Cut/Player/Adapters/ZoomPresenter.cpp
  src/Applications/Ostrane/Features/Cut/Player/Details/PlayerCutControls.cpp
  src/Applications/Ostrane/Features/Rotate/Adapters/RotatePresenter.cpp
  src/Applications/Ostrane/Features/Rotate/Details/RotatePanel.cpp
  src/Applications/Ostrane/Feedback/BaseDialogPresenter.cpp
  src/Applications/Ostrane/Feedback/FeedbackDialog.cpp
  src/Applications/Ostrane/Feedback/NPSDialog.cpp
  src/Applications/Ostrane/FilePreloading/FilePreloadingWidget.cpp
  src/Applications/Ostrane/MainFormContextMenu.cpp
  src/Applications/Ostrane/MainFormHints.cpp
  src/Applications/Ostrane/MainFormMenus.cpp
  src/Applications/Ostrane/Mediators/DirectoryMediator.cpp
  src/Applications/Ostrane/Nags/NPSSurveyDialog.cpp
  src/Applications/Ostrane/Presets/CurrentPresetWidget.cpp
  src/Applications/Ostrane/Presets/PresetsWidget.cpp
  src/Applications/Ostrane/SettingsDialog.cpp
  src/Applications/Ostrane/Statistics/CutStatisticsHandler.cpp
  src/Applications/Ostrane/Statistics/Editor/EditorCommonStatisticsHandler.cpp
  src/Applications/Ostrane/Tutorials/MainFormTutorialMediator.cpp
  src/Applications/Ostrane/Ui_MainFormClass.cpp
  src/Applications/Ostrane/WatchFolder/WatchFolder.cpp
  src/Applications/Ostrane/WatchFolder/WatchFolderFile.cpp
  src/Applications/Ostrane/WatchFolder/WatchFolderLogViewer.cpp
  src/Applications/Ostrane/WatchFolder/WatchFolderSettingsDialog.cpp)
_tv_unity_skip(OstraneCropRotateTest
  tests/src/Applications/Ostrane/CropRotate/CropInteractorTest.cpp)
_tv_unity_skip(OstraneCutTest
  tests/src/Applications/Ostrane/Cut/CutEditorTest.cpp
  tests/src/Applications/Ostrane/Cut/CutSaveTest.cpp)
_tv_unity_skip(OstraneCutWidgetsTest
  tests/src/Applications/Ostrane/Cut/CutStatisticsTest.cpp)
_tv_unity_skip(OstraneExportTest
  tests/src/Applications/Ostrane/Export/ExportWiringTest.cpp)
_tv_unity_skip(Pixbrisk
  Proc/PixelFormats/RGBConverter.cpp)
_tv_unity_skip(Subtitles
  Subtitles/Details/TrackEditorPanel.cpp)
_tv_unity_skip(TranscoderRunnerTest
  tests/Transcoder/Runner/SubtitlesTest.cpp)
_tv_unity_skip(TutorialsTest
  tests/src/Applications/Ostrane/Tutorials/ItemTutorialTest.cpp)
