# The cut (trim) editor: its entities, use cases, adapters and widgets.
set(_cut ${CMAKE_CURRENT_LIST_DIR})
target_sources(Ostrane PRIVATE
  ${_cut}/Entities/ICutAction.h ${_cut}/Entities/IUndoRedoInteractor.h ${_cut}/Entities/IItemCollection.h
  ${_cut}/Entities/IPlayer.h ${_cut}/Entities/ICutInteractor.h
  ${_cut}/UseCases/ICutController.h ${_cut}/UseCases/ICutControllerFactory.h ${_cut}/UseCases/ICutPresenter.h
  ${_cut}/UseCases/ICutActionFactory.h ${_cut}/UseCases/CutAction.cpp ${_cut}/UseCases/CutAction.h
  ${_cut}/UseCases/IUndoRedoPresenter.h ${_cut}/UseCases/UndoRedoInteractor.cpp ${_cut}/UseCases/UndoRedoInteractor.h
  ${_cut}/UseCases/ITranscoderController.h ${_cut}/UseCases/CutItemSplitter.cpp ${_cut}/UseCases/CutItemSplitter.h
  ${_cut}/UseCases/CutInteractor.cpp ${_cut}/UseCases/CutInteractor.h
  ${_cut}/Adapters/CutController.cpp ${_cut}/Adapters/CutController.h
  ${_cut}/Adapters/ModelItemCollection.cpp ${_cut}/Adapters/ModelItemCollection.h
  ${_cut}/Adapters/IUndoRedoControls.h ${_cut}/Adapters/UndoRedoPresenter.cpp ${_cut}/Adapters/UndoRedoPresenter.h
  ${_cut}/Adapters/ICutItemPanelPresenter.h ${_cut}/Adapters/CutPresenter.cpp ${_cut}/Adapters/CutPresenter.h
  ${_cut}/Adapters/TranscoderController.cpp ${_cut}/Adapters/TranscoderController.h
  ${_cut}/Player/Adapters/PresenterCutInterval.h ${_cut}/Player/Adapters/ITimelinePresenter.h)
include(${_cut}/CutWidgets.cmake)  # the widgets
