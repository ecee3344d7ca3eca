# The AI-upscaling feature: its use cases, adapters, widgets and assembly (in Ostrane).
set(_ai ${CMAKE_CURRENT_LIST_DIR})
set(AIUPSCALING_SOURCES
    ${_ai}/Entities/ViewState.h
    ${_ai}/Utils/AIUpscalingUtils.cpp ${_ai}/Utils/AIUpscalingUtils.h
    ${_ai}/UseCases/IAIUpscalingButtonPresenter.h ${_ai}/UseCases/IAIUpscalingController.h
    ${_ai}/UseCases/IAIUpscalingInteractor.h ${_ai}/UseCases/IAIUpscalingMediaInfoController.h
    ${_ai}/UseCases/IAIUpscalingMessagePresenter.h ${_ai}/UseCases/IAIUpscalingSettingsManager.h
    ${_ai}/UseCases/IAIUpscalingWindowPresenter.h ${_ai}/UseCases/IFrameViewerController.h
    ${_ai}/UseCases/AIUpscalingInteractor.cpp ${_ai}/UseCases/AIUpscalingInteractor.h
    ${_ai}/Adapters/AIUpscalingController.cpp ${_ai}/Adapters/AIUpscalingController.h
    ${_ai}/Adapters/AIUpscalingMediaInfoController.cpp ${_ai}/Adapters/AIUpscalingMediaInfoController.h
    ${_ai}/Adapters/AIUpscalingSettingsManager.cpp ${_ai}/Adapters/AIUpscalingSettingsManager.h
    ${_ai}/Adapters/FrameViewerController.cpp ${_ai}/Adapters/FrameViewerController.h
    ${_ai}/Adapters/UpscalingStatisticsSubscription.cpp ${_ai}/Adapters/UpscalingStatisticsSubscription.h
    ${_ai}/Adapters/IAIUpscalingDragAndDropArea.h ${_ai}/Adapters/IAIUpscalingDragAndDropPresenter.h
    ${_ai}/Adapters/IAIUpscalingEffectPanelPresenter.h ${_ai}/Adapters/IAIUpscalingEffectSettingsWindowPresenter.h
    ${_ai}/Adapters/IAIUpscalingFrameViewerPresenter.h ${_ai}/Adapters/IAIUpscalingProgressPresenter.h
    ${_ai}/Adapters/IAIUpscalingTimelinePresenter.h ${_ai}/Adapters/IAIUpscalingWindow.h
    ${_ai}/Adapters/IAIUpscalingTimelineMarker.h
    ${_ai}/Adapters/AIUpscalingDragAndDropPresenter.cpp ${_ai}/Adapters/AIUpscalingDragAndDropPresenter.h
    ${_ai}/Adapters/AIUpscalingTimeScalePresenter.cpp ${_ai}/Adapters/AIUpscalingTimeScalePresenter.h
    ${_ai}/Adapters/AIUpscalingWindowPresenter.cpp ${_ai}/Adapters/AIUpscalingWindowPresenter.h
    ${_ai}/Utils/AIUpscalingDirectoryMediator.cpp ${_ai}/Utils/AIUpscalingDirectoryMediator.h
    ${_ai}/Details/FrameHelpers.h
    ${_ai}/Details/AIUpscalingActionsPanel.cpp ${_ai}/Details/AIUpscalingActionsPanel.h
    ${_ai}/Details/AIUpscalingButtonAdapter.cpp ${_ai}/Details/AIUpscalingButtonAdapter.h
    ${_ai}/Details/AIUpscalingDragAndDropArea.cpp ${_ai}/Details/AIUpscalingDragAndDropArea.h
    ${_ai}/Details/AIUpscalingEffectSettingsWindow.cpp ${_ai}/Details/AIUpscalingEffectSettingsWindow.h
    ${_ai}/Details/AIUpscalingFrameViewer.cpp ${_ai}/Details/AIUpscalingFrameViewer.h
    ${_ai}/Details/AIUpscalingMessageManager.cpp ${_ai}/Details/AIUpscalingMessageManager.h
    ${_ai}/Details/AIUpscalingProgressWindow.cpp ${_ai}/Details/AIUpscalingProgressWindow.h
    ${_ai}/Details/AIUpscalingScaledPixmap.cpp ${_ai}/Details/AIUpscalingScaledPixmap.h
    ${_ai}/Details/AIUpscalingTimeline.cpp ${_ai}/Details/AIUpscalingTimeline.h
    ${_ai}/Details/AIUpscalingTimelineMarker.cpp ${_ai}/Details/AIUpscalingTimelineMarker.h
    ${_ai}/Details/AIUpscalingWindow.cpp ${_ai}/Details/AIUpscalingWindow.h
    ${_ai}/Details/UpscaleButton.cpp ${_ai}/Details/UpscaleButton.h
  )
