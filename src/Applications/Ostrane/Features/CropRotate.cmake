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
  Features/Rotate/Adapters/RotateController.cpp Features/Rotate/Adapters/RotateController.h)
