#pragma once
// Ties the edited item, its editor page, the player, the cut presenter, the cut controller,
// the fragment saver and the history together. A save always ends with the editor enabled
// again; a failed save is shown as failed, never marked saved. GUI thread.
#include "Core/PropagateConstPtr.h"
#include "src/Applications/Ostrane/Features/Cut/Entities/ICutInteractor.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace Tavrin::Converter {
class IFileStorage;
}

namespace Tavrin::Converter::Entities {
class IItem;
class IItemEditor;
class IPlayer;
class IUndoRedoInteractor;
}  // namespace Tavrin::Converter::Entities

namespace Tavrin::Converter::UseCases {

class ICutPresenter;
class ICutController;
class ITranscoderController;

class CutInteractor : public Entities::ICutInteractor {
public:
    struct Services {
        // Shows saved files in the file manager. Default: the desktop's file manager.
        std::function<void(const QString& folder, const QStringList& files)> reveal;
        // Tells the user a fragment could not be saved. Default: a message box.
        std::function<void()> saveFailed;
    };

    CutInteractor(std::shared_ptr<Entities::IItem> item, std::shared_ptr<Entities::IItemEditor> editor,
                  std::shared_ptr<Entities::IPlayer> player, std::shared_ptr<ICutPresenter> presenter,
                  std::shared_ptr<ICutController> controller, std::shared_ptr<ITranscoderController> saver,
                  std::shared_ptr<Entities::IUndoRedoInteractor> undoRedo, std::shared_ptr<IFileStorage> fileStorage,
                  std::shared_ptr<Entities::ICutEditorStatistics> statistics, Services services = {});
    ~CutInteractor() override;

    void ApplyCut() override;
    void ResetCut() override;
    void RestoreTimelineIntervals() override;
    void ResetAllIntervals() override;
    void ClearTimelineIntervals() override;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::UseCases
