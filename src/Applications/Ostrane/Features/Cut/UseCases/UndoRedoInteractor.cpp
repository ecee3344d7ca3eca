/*
 * Keeps two stacks of actions, each built from the fragment list before and after a change. The
 * cut presenter reports new lists to Impl, which compares them with the last one seen and pushes,
 * folds or ignores them. The undo and redo buttons reach the same Impl, which moves an action to
 * the other stack and runs it. Recording happens only between BeginChangesHistory and
 * EndChangesHistory, but the last list is tracked outside that span too, so a list reported
 * earlier becomes the base of the first action.
 */
#include "src/Applications/Ostrane/Features/Cut/UseCases/UndoRedoInteractor.h"

#include "src/Applications/Ostrane/Features/Cut/UseCases/ICutActionFactory.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/ICutPresenter.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/IUndoRedoPresenter.h"

#include <vector>

namespace Tavrin::Converter::UseCases {

using Entities::CutInterval;

namespace {

// Indexes are not compared. Equal lists also give true, so the caller rules those out first.
bool OnlySavedFlagsDiffer(const std::vector<CutInterval>& a, const std::vector<CutInterval>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].start != b[i].start || a[i].end != b[i].end || a[i].deleted != b[i].deleted)
            return false;
    return true;
}

}  // namespace

struct UndoRedoInteractor::Impl : ICutPresenterEventObserver, IUndoRedoPresenterObserver {
    std::vector<std::shared_ptr<Entities::ICutAction>> undo;
    std::vector<std::shared_ptr<Entities::ICutAction>> redo;
    bool recording = false;
    // Set by undo and redo so that the list they bring back is not recorded as a new edit; the
    // next report of a differing list clears it.
    bool replaying = false;
    std::vector<CutInterval> last;
    std::shared_ptr<ICutPresenter> cutPresenter;
    std::shared_ptr<IUndoRedoPresenter> undoRedoPresenter;
    std::shared_ptr<ICutActionFactory> factory;

    void UpdateButtons()
    {
        if (!undoRedoPresenter)
            return;
        undoRedoPresenter->SetEnabled(IUndoRedoPresenter::Control::Undo, !undo.empty());
        undoRedoPresenter->SetEnabled(IUndoRedoPresenter::Control::Redo, !redo.empty());
    }

    void OnCutIntervalsChanged(const std::vector<CutInterval>& list) override
    {
        if (list == last)
            return;
        if (recording) {
            if (OnlySavedFlagsDiffer(list, last)) {
                // A save marks a fragment: fold it into the latest action instead of adding one.
                if (!undo.empty()) {
                    const auto top = undo.back();
                    // The action from A to B becomes A to B with the mark, so redoing it brings
                    // the mark back and saving costs no undo step.
                    undo.back() = factory->CreateCutAction(cutPresenter, top->GetPreviousCutIntervalCollection(), list);
                }
            } else if (!replaying) {
                undo.push_back(factory->CreateCutAction(cutPresenter, last, list));
                // A new edit ends the undone branch. After A, B, C and one undo, editing B into D
                // leaves A-B and B-D to undo and nothing to redo.
                redo.clear();
            }
        }
        UpdateButtons();
        // Updated even when not recording, and only after the action is built, which needs the old
        // list as its starting point.
        last = list;
        replaying = false;
    }
    void OnSaveInterval(const std::vector<CutInterval>&) override {}
    void OnAbortSaveInterval() override {}
    void OnStopPlay() override {}
    void OnIntervalSaved(std::uint32_t) override {}

    void OnUndo() override
    {
        if (undo.empty())
            return;
        replaying = true;
        auto action = undo.back();
        undo.pop_back();
        // The stacks change before the action runs, so a list reported during Undo updates the
        // buttons from the new depths.
        redo.push_back(action);
        action->Undo();
        UpdateButtons();
    }

    void OnRedo() override
    {
        if (redo.empty())
            return;
        replaying = true;
        auto action = redo.back();
        redo.pop_back();
        undo.push_back(action);
        action->Redo();
        UpdateButtons();
    }
};

UndoRedoInteractor::UndoRedoInteractor(std::shared_ptr<ICutPresenter> cutPresenter,
                                       std::shared_ptr<IUndoRedoPresenter> undoRedoPresenter,
                                       std::shared_ptr<ICutActionFactory> actionFactory)
    : m_impl(MakePropagateConst<Impl>())
{
    m_impl->cutPresenter = std::move(cutPresenter);
    m_impl->undoRedoPresenter = std::move(undoRedoPresenter);
    m_impl->factory = actionFactory ? std::move(actionFactory) : std::make_shared<CutActionFactory>();
    // The presenters get a plain pointer to Impl and are shared with others, so the destructor
    // must unregister it before Impl goes away.
    if (m_impl->cutPresenter)
        m_impl->cutPresenter->RegisterEventHandler(m_impl.get());
    if (m_impl->undoRedoPresenter)
        m_impl->undoRedoPresenter->RegisterEventHandler(m_impl.get());
}

UndoRedoInteractor::~UndoRedoInteractor()
{
    if (m_impl->cutPresenter)
        m_impl->cutPresenter->UnregisterEventHandler(m_impl.get());
    if (m_impl->undoRedoPresenter)
        m_impl->undoRedoPresenter->UnregisterEventHandler(m_impl.get());
}

void UndoRedoInteractor::BeginChangesHistory()
{
    m_impl->recording = true;
    m_impl->UpdateButtons();
}

// Both stacks stay, so recorded steps can still be undone and redone.
void UndoRedoInteractor::EndChangesHistory() { m_impl->recording = false; }

// Also stops recording, so BeginChangesHistory is needed again. With the last list empty, the
// first non-empty list reported while recording counts as a change from nothing.
void UndoRedoInteractor::Clear()
{
    m_impl->recording = false;
    m_impl->replaying = false;
    m_impl->last.clear();
    m_impl->undo.clear();
    m_impl->redo.clear();
}

std::size_t UndoRedoInteractor::UndoDepth() const { return m_impl->undo.size(); }
std::size_t UndoRedoInteractor::RedoDepth() const { return m_impl->redo.size(); }

}  // namespace Tavrin::Converter::UseCases
