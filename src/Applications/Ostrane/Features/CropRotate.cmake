# The crop and rotate editors: use cases, adapters and widgets, and their page in the editor.
target_sources(Ostrane PRIVATE
  Features/Crop/UseCases/CropConstants.h Features/Crop/UseCases/ICropController.h
  Features/Crop/UseCases/ICropAreaPresenter.h Features/Crop/UseCases/ICropPresenter.h
  Features/Crop/UseCases/ICropInteractor.h Features/Crop/UseCases/IPlayerController.h
  Features/Crop/UseCases/IPlayerWindowPresenter.h
  Features/Crop/UseCases/CropInteractor.cpp Features/Crop/UseCases/CropInteractor.h
  Features/Crop/Adapters/CropController.cpp Features/Crop/Adapters/CropController.h
  Features/Rotate/UseCases/IRotatePresenter.h Features/Rotate/UseCases/IRotateController.h
  Features/Rotate/UseCases/IRotateInteractor.h
  Features/Rotate/UseCases/RotateInteractor.cpp Features/Rotate/UseCases/RotateInteractor.h
  Features/Rotate/Adapters/IRotatePanel.h
  Features/Rotate/Adapters/RotatePresenter.cpp Features/Rotate/Adapters/RotatePresenter.h
  Features/Rotate/Adapters/RotateController.cpp Features/Rotate/Adapters/RotateController.h
  Features/Crop/Adapters/ICropPanel.h Features/Crop/Adapters/ICropPanelPresenter.h Features/Crop/Adapters/ICropAreaControl.h
  Features/Crop/Adapters/CropPanelPresenter.cpp Features/Crop/Adapters/CropPanelPresenter.h
  Features/Crop/Adapters/CropPresenter.cpp Features/Crop/Adapters/CropPresenter.h
  Features/Crop/Adapters/CropAreaPresenter.cpp Features/Crop/Adapters/CropAreaPresenter.h
  Features/Crop/Adapters/PlayerController.cpp Features/Crop/Adapters/PlayerController.h
  Features/Crop/Adapters/PlayerWindowPresenter.cpp Features/Crop/Adapters/PlayerWindowPresenter.h
  Features/Crop/Details/CropPanel/CropPanel.cpp Features/Crop/Details/CropPanel/CropPanel.h
  Features/Rotate/Details/RotatePanel.cpp Features/Rotate/Details/RotatePanel.h
  Features/Crop/Details/CropArea/ICropFrameItem.h Features/Crop/Details/CropArea/StylingObject.h
  Features/Crop/Details/CropArea/CropStylingObject.cpp Features/Crop/Details/CropArea/CropStylingObject.h
  Features/Crop/Details/CropArea/DrawUtils.cpp Features/Crop/Details/CropArea/DrawUtils.h
  Features/Crop/Details/CropArea/CropFrameItem.cpp Features/Crop/Details/CropArea/CropFrameItem.h
  Features/Crop/Details/CropArea/CropAreaControl.cpp Features/Crop/Details/CropArea/CropAreaControl.h
  Effect/CropSettingsWidget.cpp Effect/CropSettingsWidget.h
  ${PROJECT_SOURCE_DIR}/resources/icons/Crop.qrc)
