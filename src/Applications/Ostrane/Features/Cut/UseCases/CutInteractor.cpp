/*
 * Ties the cut presenter to the item, the editor, the player and the fragment saver. Fragment
 * lists from the presenter are kept here and written to the item; ApplyCut then passes the deleted
 * ones to the controller. Saving runs beside this: the presenter asks for it, the saver reports
 * progress and the end, and the editor's controls are switched to match. The state shared by all
 * paths is the current fragment list and the list erased by the last apply.
 */
#include "src/Applications/Ostrane/Features/Cut/UseCases/CutInteractor.h"

#include "GuiUtil/SystemActions.h"
#include "src/Applications/Ostrane/FileStorage/IFileStorage.h"
#include "src/Applications/Ostrane/Features/Cut/Entities/IPlayer.h"
#include "src/Applications/Ostrane/Features/Cut/Entities/IUndoRedoInteractor.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/ICutController.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/ICutPresenter.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/ITranscoderController.h"
#include "src/Applications/Ostrane/Features/Item/Entities/IItem.h"
#include "src/Applications/Ostrane/Features/Item/Entities/IItemEditor.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>

namespace Tavrin::Converter::UseCases {

using Entities::CutInterval;

struct CutInteractor::Impl : ICutPresenterEventObserver,
                             Entities::IItemEditorPublisher,
                             ITranscoderControllerObserver,
                             Entities::IPlayerEventObserver {
    std::shared_ptr<Entities::IItem> item;
    std::shared_ptr<Entities::IItemEditor> editor;
    std::shared_ptr<Entities::IPlayer> player;
    std::shared_ptr<ICutPresenter> presenter;
    std::shared_ptr<ICutController> controller;
    std::shared_ptr<ITranscoderController> saver;
    std::shared_ptr<Entities::IUndoRedoInteractor> undoRedo;
    std::shared_ptr<IFileStorage> fileStorage;
    std::shared_ptr<Entities::ICutEditorStatistics> statistics;
    Services services;
    // The list last taken from the presenter or the item, with kept and deleted fragments alike.
    std::vector<CutInterval> fragments;
    // The deleted fragments as of the last ApplyCut. Later edits change only fragments, so the two
    // can differ until the next apply.
    std::vector<CutInterval> erased;

    std::int64_t Duration() const { return item ? item->GetSourceDuration() : 0; }

    void ConfigurePresenter()
    {
        if (player)
            presenter->SetPlaybackState(player->GetState());
        presenter->SetTimeBounds(0, Duration());
        presenter->SetMinCutInterval(controller->GetMinEraseInterval());
        // Leaves at least the minimum interval uncut: with a duration of 60 s and a minimum of 1
        // s, the longest cut is 59 s.
        presenter->SetMaxCutInterval(Duration() - controller->GetMinEraseInterval());
        // The presenter is emptied under the new limits before the fragments go in, so none of its
        // earlier intervals remain.
        presenter->Reset();
        if (!fragments.empty())
            presenter->SetCutIntervals(fragments);
        if (editor)
            editor->ChangeState(Entities::IItemEditor::ResetButton, !fragments.empty());
        // Starts last, after the presenter has been filled, so that the restored list comes before
        // the history and not into it.
        if (undoRedo)
            undoRedo->BeginChangesHistory();
    }

    // Called on each way out of a save: completion, failure, refusal, abort and closing the editor
    // while it runs.
    void EnableEditor()
    {
        if (editor)
            editor->SetControlsEnabled(true);
    }

    // Cut presenter
    void OnCutIntervalsChanged(const std::vector<CutInterval>& list) override
    {
        // A list equal to the held one is dropped, so a presenter that reports back what it was
        // just given causes no write to the item.
        if (list == fragments)
            return;
        fragments = list;
        if (item)
            item->SetCutIntervals(fragments);
        if (editor)
            editor->ChangeState(Entities::IItemEditor::ResetButton, true);
    }
    void OnSaveInterval(const std::vector<CutInterval>& list) override
    {
        if (!saver)
            return;
        // The saver needs its item and intervals before it is started. The list comes from the
        // presenter's call and does not touch fragments.
        saver->SetItem(item);
        saver->SetIntervals(list);
        saver->SaveIntervals();
        if (editor)
            editor->SetControlsEnabled(false);
    }
    void OnAbortSaveInterval() override
    {
        if (saver)
            saver->AbortSave();
        EnableEditor();
    }
    void OnStopPlay() override
    {
        // Pauses, so the player is not put into any stopped state.
        if (player)
            player->SetState(Entities::IPlayer::State::Paused);
    }
    void OnIntervalSaved(std::uint32_t) override {}

    // Item editor
    void OnReset() override
    {
        controller->Reset();
        // The limits are set again from the source duration before the presenter is emptied.
        // Unlike ResetAllIntervals, this does not clear fragments or the item's list itself.
        presenter->SetTimeBounds(0, Duration());
        presenter->SetMaxCutInterval(Duration() - controller->GetMinEraseInterval());
        presenter->Reset();
    }
    void OnEditorClosed() override
    {
        // Closing the editor matters here only during a save; otherwise the presenter has nothing
        // to abort and the controls were not locked by one.
        if (!saver || !saver->IsProcessing())
            return;
        saver->AbortSave();
        presenter->AbortIntervalsSaving();
        EnableEditor();
    }

    // Fragment saver
    void OnSaveCompleted(bool success, const std::map<ioPath, std::vector<ioPath>>& folders) override
    {
        if (!success) {
            // Whatever files exist, the fragment was not saved as asked.
            presenter->AbortIntervalsSaving();
            // The controls come back before the failure message, which by default is a modal box
            // that holds up this call until it is closed.
            EnableEditor();
            if (services.saveFailed)
                services.saveFailed();
            return;
        }
        // Each folder is shown once with all its files as a list, so three fragments saved in one
        // folder make one reveal call.
        for (const auto& [folder, files] : folders) {
            QStringList list;
            for (const auto& f : files)
                list << f.toQString();
            if (services.reveal)
                services.reveal(folder.toQString(), list);
        }
        presenter->SaveIntervalCompleted();
        EnableEditor();
        // The export comes after the presenter and the editor have left their saving state.
        if (fileStorage)
            for (const auto& [folder, files] : folders)
                fileStorage->ExportFiles(files);
    }
    void OnTotalProgressChanged(const Progress& progress) override { presenter->SetCutItemSaveProgress(progress.percent); }
    void OnSaveStarted() override {}
    // The folder mediator has said why: one message is enough.
    void OnSaveRefused() override
    {
        presenter->AbortIntervalsSaving();
        EnableEditor();
    }

    // Player
    void OnUpdatePausePlaybackState(Entities::IPlayer::State state) override { presenter->SetPlaybackState(state); }
};

CutInteractor::CutInteractor(std::shared_ptr<Entities::IItem> item, std::shared_ptr<Entities::IItemEditor> editor,
                             std::shared_ptr<Entities::IPlayer> player, std::shared_ptr<ICutPresenter> presenter,
                             std::shared_ptr<ICutController> controller, std::shared_ptr<ITranscoderController> saver,
                             std::shared_ptr<Entities::IUndoRedoInteractor> undoRedo,
                             std::shared_ptr<IFileStorage> fileStorage,
                             std::shared_ptr<Entities::ICutEditorStatistics> statistics, Services services)
    : m_impl(MakePropagateConst<Impl>())
{
    auto& d = *m_impl;
    d.item = std::move(item);
    d.editor = std::move(editor);
    d.player = std::move(player);
    d.presenter = std::move(presenter);
    d.controller = std::move(controller);
    d.saver = std::move(saver);
    d.undoRedo = std::move(undoRedo);
    d.fileStorage = std::move(fileStorage);
    d.statistics = std::move(statistics);
    d.services = std::move(services);
    // Callers may leave either service empty: the defaults open the file manager and show a
    // warning box.
    if (!d.services.reveal)
        d.services.reveal = [](const QString& folder, const QStringList& files) { Util::ExploreFile(folder, files); };
    if (!d.services.saveFailed)
        d.services.saveFailed = [] {
            QMessageBox::warning(QApplication::activeWindow(), QCoreApplication::translate("CutInteractor", "Save segment"),
                                 QCoreApplication::translate("CutInteractor", "The segment could not be saved."));
        };
    // Registered only after all members are in place, so an event that arrives at once finds them
    // set. The presenter and the controller are required; the other collaborators are checked for
    // null before use.
    d.presenter->RegisterEventHandler(m_impl.get());
    if (d.editor)
        d.editor->RegisterEventHandler(m_impl.get());
    if (d.saver)
        d.saver->RegisterEventHandler(m_impl.get());
    if (d.player)
        d.player->RegisterEventHandler(m_impl.get());
}

CutInteractor::~CutInteractor()
{
    // The publishers are shared and may live on, so Impl has to be taken off their lists before it
    // is destroyed.
    auto& d = *m_impl;
    d.presenter->UnregisterEventHandler(m_impl.get());
    if (d.editor)
        d.editor->UnregisterEventHandler(m_impl.get());
    if (d.saver)
        d.saver->UnregisterEventHandler(m_impl.get());
    if (d.player)
        d.player->UnregisterEventHandler(m_impl.get());
}

void CutInteractor::ApplyCut()
{
    auto& d = *m_impl;
    // The undo steps belong to the editing before this apply, so they are dropped and cannot be
    // replayed after it.
    if (d.undoRedo)
        d.undoRedo->Clear();
    if (d.item)
        d.item->SetCutIntervals(d.fragments);
    d.erased.clear();
    // Of 0-10 s kept, 10-20 s deleted and 20-30 s kept, only 10-20 s goes into erased and on to
    // the controller.
    for (const auto& f : d.fragments)
        if (f.deleted)
            d.erased.push_back(f);
    if (d.erased.empty() && d.editor)
        d.editor->ApplyEffect();
    std::vector<ICutController::Interval> spans;
    for (const auto& f : d.erased)
        spans.push_back({f.start, f.end, CutInterval::NOPTS});
    // Called with an empty list too, so the controller also learns that nothing is erased any
    // more.
    d.controller->IntervalsErased(spans);
    if (d.editor)
        d.editor->ApplyEffect();
    // An apply that erases nothing is not counted.
    if (!d.erased.empty() && d.statistics)
        d.statistics->OnApplyEffect();
}

void CutInteractor::ResetCut()
{
    auto& d = *m_impl;
    // Takes the cut back in the controller only; fragments and erased stay, so the same cut can be
    // applied again.
    d.controller->Reset();
    if (d.editor) {
        d.editor->ApplyEffect();
        // Since the fragments are still held, there is something left to reset, and the button
        // stays on.
        if (!d.erased.empty())
            d.editor->ChangeState(Entities::IItemEditor::ResetButton, true);
    }
}

void CutInteractor::RestoreTimelineIntervals()
{
    auto& d = *m_impl;
    if (d.item) {
        auto list = d.item->GetCutIntervals();
        // An empty list from the item leaves the held fragments in place.
        if (!list.empty())
            d.fragments = std::move(list);
    }
    d.ConfigurePresenter();
}

void CutInteractor::ResetAllIntervals()
{
    auto& d = *m_impl;
    // Cleared before the presenter, so if its reset reports an empty list, OnCutIntervalsChanged
    // sees no change and does not turn the reset button on.
    d.fragments.clear();
    d.erased.clear();
    d.presenter->Reset();
    if (d.item)
        d.item->ResetCutIntervals();
    if (d.undoRedo)
        d.undoRedo->Clear();
    d.controller->Reset();
    if (d.editor)
        d.editor->ApplyEffect();
    if (d.statistics)
        d.statistics->OnResetClicked();
}

// The lighter form of ResetAllIntervals: the item's stored list, the undo history, the editor and
// the statistics are left alone, so RestoreTimelineIntervals can bring the item's fragments back.
void CutInteractor::ClearTimelineIntervals()
{
    auto& d = *m_impl;
    d.fragments.clear();
    d.erased.clear();
    d.controller->Reset();
    d.presenter->Reset();
}

}  // namespace Tavrin::Converter::UseCases
